/*
 * Carries out the command-line clock commands: one operation with one condition, --list, or
 * --remove N. RunClockCommand is the entry point. Through ClaimOrPut it either sends the
 * arguments, packed by ClockCommandRequest, to a running instance and decodes that instance's
 * reply with DecodeAnswer, or it claims the instance itself. In that case it locks the data
 * folder, loads the schedule file, applies CarryOutClockCommand and, for a new clock, starts a
 * hidden instance to run it. Requests and answers are fields separated by NUL characters;
 * IsClockCommandRequest, ArgumentsOfRequest and EncodeAnswer are the receiving side's
 * counterparts.
 */
#include "ui/clock_commands.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "core/date_time_values.h"
#include "platform/contract/desktop_session.h"
#include "platform/contract/platform.h"
#include "storage/schedule_file.h"
#include "ui/app_context.h"
#include "ui/data_folder_access.h"
#include "ui/instance_requests.h"

namespace quorvane {
namespace {

// The first field of every request; IsClockCommandRequest looks for it followed by a NUL.
constexpr const char* kRequestMark = "clock-command";

struct Operation {
    const char* option;
    const char* name;
};
// Maps each option to the operation name put in the request; Parse and IsClockCommand both scan
// it.
const Operation kOperations[] = {
    {"shutdown", "Shutdown"}, {"restart", "Restart"},     {"logoff", "Log off"},
    {"lock", "Lock"},         {"hibernate", "Hibernate"},
};

// After Parse, error is set, or list is true, or remove is at least 1, or add holds the request.
struct Parsed {
    std::optional<ClockRequest> add;
    bool list = false;
    int remove = 0;
    std::string error;
};

// "90s", "20m", "1h30m" or "H:MM:SS"; the seconds, or none.
std::optional<int> SpanSeconds(const QString& text)
{
    // Hours may have two digits, so "99:59:59" is accepted; "1:30:00" gives 3600 + 1800 = 5400
    // seconds.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    // At most seven digits a unit: the sum cannot overflow, so a huge
    // figure is refused rather than wrapping round to a short span.
    static const QRegularExpression units(QStringLiteral("^(?:(\\d{1,7})h)?(?:(\\d{1,7})m)?(?:(\\d{1,7})s)?$"));
    if (const auto m = clock.match(text); m.hasMatch()) {
        if (m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
            return std::nullopt;
        return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
    }
    const auto m = units.match(text);
    // Every group of the units form is optional, so an empty text would match it; the emptiness
    // test refuses it.
    if (text.isEmpty() || !m.hasMatch())
        return std::nullopt;
    // A missing unit captures nothing, and its toLongLong is 0: "1h30m" gives 3600 + 1800 + 0 =
    // 5400.
    const long long seconds =
        m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    // The cap keeps the value within int before the cast; callers narrow the range further.
    return seconds > 1000000 ? std::nullopt : std::optional<int>(static_cast<int>(seconds));
}

std::optional<DateTime> TimeOfDay(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = form.match(text);
    // Without seconds the third capture is empty and reads as 0, so "23:30" is 23:30:00.
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
        return std::nullopt;
    return EncodeTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 0);
}

// The moment, or why the text is none: its form, or a day or time that the
// calendar has not ("2027-02-29", "25:00").
std::optional<DateTime> DateAndTime(const QString& text, std::string& error)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{1,2}:\\d{2}(?::\\d{2})?)$"));
    // The text is trimmed before matching, and the date and time may be separated by a space or a
    // "T".
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        error = "--at takes a date and time as \"YYYY-MM-DD HH:MM[:SS]\".";
        return std::nullopt;
    }
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(), day = m.captured(3).toInt();
    const auto time = TimeOfDay(m.captured(4));
    // The time of day and the calendar day are both checked, so "2027-02-29 10:00" is refused
    // here.
    if (!time || year < 1900 || !IsValidDate(year, month, day)) {
        error = "--at: \"" + text.trimmed().toStdString() + "\" is no date and time of the calendar (from 1900 on).";
        return std::nullopt;
    }
    return EncodeDate(year, month, day) + *time;
}

std::optional<std::array<bool, 7>> Weekdays(const QString& text)
{
    static const char* names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    // Index 0 is Monday and 6 is Sunday; an empty text yields all false rather than none.
    std::array<bool, 7> days{};
    // Empty parts are skipped, so "mon,,fri," reads the same as "mon,fri".
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        bool found = false;
        for (int i = 0; i < 7; ++i) {
            // "mon", "mond" or "monday", but not "monkey".
            if (name.length() >= 3 && QLatin1String(names[i]).startsWith(name)) {
                days[static_cast<std::size_t>(i)] = found = true;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return days;
}

Parsed Parse(const QStringList& arguments)
{
    // The same options as the program's own parser, so the arguments are judged the same way.
    QCommandLineParser parser;
    AddClockCommandOptions(parser);
    parser.addHelpOption();
    Parsed parsed;
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText().toStdString();
        return parsed;
    }
    // One command at a time: the others would pass unheard.
    bool clockOption = false;
    // --days and --comment count too, so "--list --days mon" is refused as two commands.
    for (const char* option : {"in", "at", "daily", "idle", "battery", "days", "comment"})
        clockOption = clockOption || parser.isSet(QLatin1String(option));
    for (const Operation& operation : kOperations)
        clockOption = clockOption || parser.isSet(QLatin1String(operation.option));
    // Each set command adds one; "--list --remove 2" sums to 2 and is refused.
    if (int(parser.isSet(QStringLiteral("list"))) + int(parser.isSet(QStringLiteral("remove"))) + int(clockOption) >
        1) {
        parsed.error = "Give one command: --list, --remove, or an operation with its condition.";
        return parsed;
    }
    if (parser.isSet(QStringLiteral("list"))) {
        parsed.list = true;
        return parsed;
    }
    if (parser.isSet(QStringLiteral("remove"))) {
        bool number = false;
        // Text that is no number, or 0 or less, is refused.
        parsed.remove = parser.value(QStringLiteral("remove")).toInt(&number);
        if (!number || parsed.remove < 1)
            parsed.error = "--remove takes the number of a clock, as --list shows it.";
        return parsed;
    }

    ClockRequest request;
    int operations = 0;
    // The last operation that is set is kept, but the count lets the check below refuse two
    // operations.
    for (const Operation& operation : kOperations) {
        if (parser.isSet(QLatin1String(operation.option))) {
            request.operation = operation.name;
            ++operations;
        }
    }
    int conditions = 0;
    for (const char* condition : {"in", "at", "daily", "idle", "battery"})
        conditions += parser.isSet(QLatin1String(condition)) ? 1 : 0;
    if (operations != 1 || conditions != 1) {
        parsed.error = "Give one operation (--shutdown, --restart, --logoff, --lock or --hibernate) and one "
                       "condition (--in, --at, --daily, --idle or --battery).";
        return parsed;
    }
    // Empty when --comment is not given.
    request.comment = parser.value(QStringLiteral("comment")).toStdString();

    // Shared by --in and --idle: 5400 seconds becomes EncodeTime(1, 30, 0, 0), and 86400 or more
    // is refused.
    const auto span = [&](const char* option, ClockRequest::Kind kind) {
        const auto seconds = SpanSeconds(parser.value(QLatin1String(option)));
        if (!seconds || *seconds >= 86400) {
            parsed.error = std::string("--") + option + " takes a span under 24 hours: 90s, 20m, 1h30m or H:MM:SS.";
            return;
        }
        request.kind = kind;
        request.value = EncodeTime(*seconds / 3600, *seconds / 60 % 60, *seconds % 60, 0);
    };
    if (parser.isSet(QStringLiteral("in"))) {
        span("in", ClockRequest::Kind::Counter);
    } else if (parser.isSet(QStringLiteral("idle"))) {
        span("idle", ClockRequest::Kind::IdleTime);
    } else if (parser.isSet(QStringLiteral("at"))) {
        // A failed parse writes its message into parsed.error; the 0 placeholder is never added,
        // since add is set only when no error was written.
        const auto value = DateAndTime(parser.value(QStringLiteral("at")), parsed.error);
        request.kind = ClockRequest::Kind::Once;
        request.value = value.value_or(0);
    } else if (parser.isSet(QStringLiteral("daily"))) {
        const auto time = TimeOfDay(parser.value(QStringLiteral("daily")));
        // Both are read before any error is chosen, so a bad time is reported ahead of bad days.
        // Without --days the value is empty, which gives all days false.
        const auto days = Weekdays(parser.value(QStringLiteral("days")));
        if (!time)
            parsed.error = "--daily takes a time of day as HH:MM[:SS].";
        else if (!days)
            parsed.error = "--days takes weekdays such as mon,wed,fri.";
        request.kind = ClockRequest::Kind::Daily;
        request.value = time.value_or(0);
        request.days = days.value_or(std::array<bool, 7>{});
    } else {
        bool number = false;
        request.kind = ClockRequest::Kind::Battery;
        // -1 stands for text that is no number; the percentage itself is not range-checked here.
        request.percent = parser.value(QStringLiteral("battery")).toInt(&number);
        if (!number)
            request.percent = -1;
    }
    if (parsed.error.empty())
        parsed.add = request;
    return parsed;
}

// Whether the started program came up: it holds the instance marker (or
// another instance does, which then runs the clocks), or still runs when the
// wait is over. One that could not reach its desktop ends at once; one that
// found the marker taken by another command ends too, and the instance that
// command started comes up a moment later.
bool CameUp(std::int64_t processId, const std::function<bool()>& instanceRunning)
{
    // The wait is at most 10 s, polled every 50 ms; once the started process is seen to have
    // ended, another instance has 2 s more to appear.
    constexpr int kMostWaitMs = 10'000;
    constexpr int kAfterEndMs = 2'000;
    constexpr int kStepMs = 50;
    std::optional<int> endedAt;
    // For example, a process seen ended at 300 ms makes this return false at 2300 ms, unless an
    // instance is found first.
    for (int waited = 0; waited < kMostWaitMs; waited += kStepMs) {
        if (instanceRunning())
            return true;
        if (!endedAt && StartedProgramEnded(processId))
            endedAt = waited;
        if (endedAt && waited - *endedAt >= kAfterEndMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    // When the whole wait passes with no instance seen, a process that is still running counts as
    // up.
    return !StartedProgramEnded(processId);
}

// The new instance keeps none of the command's output channels, so that a
// pipe reading the command ends with the command. Why it could not be
// started, in words; none when it was.
std::optional<std::string> StartHidden(const std::string& program, const std::function<bool()>& instanceRunning)
{
    constexpr const char* kNotStarted =
        "Quorvane could not be started to run the clock; it runs when Quorvane next starts.";
    // Without a desktop the new instance would end at once.
    if (!DesktopReachable())
        return "No desktop can be reached from here, so " + std::string(kNotStarted);
    // The platform's paths are UTF-8 on Windows and the file system's bytes
    // elsewhere, which Qt names files in as UTF-8: a folder name that is no
    // UTF-8 would be started as another, missing, path.
    const QString name = QString::fromUtf8(program);
    if (name.toUtf8().toStdString() != program)
        return std::string(kNotStarted);
    QProcess process;
    process.setProgram(name);
    // "/auto" is the argument with which the main window starts hidden.
    process.setArguments({QStringLiteral("/auto")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Marks the new instance; TakeStartedForClocks reads this there.
    environment.insert(QLatin1String(kStartedForClocksVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    qint64 processId = 0;
    // The process id is needed by CameUp to tell whether the new program has ended.
    if (!process.startDetached(&processId))
        return std::string(kNotStarted);
    if (!CameUp(processId, instanceRunning))
        return std::string("Quorvane ended at once when started from here (it could not reach a desktop, or it "
                           "said why in a message of its own); the clock runs when Quorvane next starts.");
    return std::nullopt;
}

void Print(std::FILE* stream, const std::string& text)
{
    // Flushed at once, so stdout and stderr appear in the order they are written.
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

} // namespace

void AddClockCommandOptions(QCommandLineParser& parser)
{
    // Appends to whatever description was set before, rather than replacing it.
    parser.setApplicationDescription(
        parser.applicationDescription() +
        QStringLiteral("\n\nWith an operation and a condition it schedules a clock in the running Quorvane (or in "
                       "its schedule file, then starts Quorvane hidden). Examples:\n"
                       "  quorvane --lock --in 20m --comment \"Coffee break\"\n"
                       "  quorvane --shutdown --daily 23:30 --days mon,tue,wed,thu,fri"));
    parser.addOptions({
        {QStringLiteral("shutdown"), QStringLiteral("Schedule a shutdown.")},
        {QStringLiteral("restart"), QStringLiteral("Schedule a restart.")},
        {QStringLiteral("logoff"), QStringLiteral("Schedule a log off.")},
        {QStringLiteral("lock"), QStringLiteral("Schedule locking the session.")},
        {QStringLiteral("hibernate"), QStringLiteral("Schedule hibernation.")},
        {QStringLiteral("in"), QStringLiteral("...after a span: 90s, 20m, 1h30m or H:MM:SS (a counter)."),
         QStringLiteral("span")},
        {QStringLiteral("at"), QStringLiteral("...once, at \"YYYY-MM-DD HH:MM[:SS]\"."), QStringLiteral("time")},
        {QStringLiteral("daily"), QStringLiteral("...each chosen weekday at HH:MM[:SS]; with --days."),
         QStringLiteral("time")},
        {QStringLiteral("days"), QStringLiteral("The weekdays of --daily, such as mon,wed,fri."),
         QStringLiteral("days")},
        {QStringLiteral("idle"), QStringLiteral("...after a span without keyboard or mouse input."),
         QStringLiteral("span")},
        {QStringLiteral("battery"), QStringLiteral("...when the battery is at or below a percentage."),
         QStringLiteral("percent")},
        {QStringLiteral("comment"), QStringLiteral("The new clock's comment."), QStringLiteral("text")},
        {QStringLiteral("list"), QStringLiteral("Print the clocks, one line each.")},
        {QStringLiteral("remove"), QStringLiteral("Remove clock number N, as --list shows it."), QStringLiteral("N")},
    });
}

// --days or --comment alone also count, so they reach Parse, which then names the missing
// operation and condition.
bool IsClockCommand(const QCommandLineParser& parser)
{
    for (const Operation& operation : kOperations)
        if (parser.isSet(QLatin1String(operation.option)))
            return true;
    for (const char* option : {"in", "at", "daily", "days", "idle", "battery", "comment", "list", "remove"})
        if (parser.isSet(QLatin1String(option)))
            return true;
    return false;
}

CommandAnswer CarryOutClockCommand(const QStringList& arguments, AppContext& context)
{
    const Parsed parsed = Parse(arguments);
    if (!parsed.error.empty())
        return {1, {}, parsed.error};
    // --list reads the live table and neither saves nor changes it.
    if (parsed.list)
        return {0, ListClocks(*context.table, context.Format()), {}};
    const RegionalFormat format = context.Format();
    // Read once, so the draft and the live table get the same format and time.
    const DateTime now = context.Now();
    // Asked only where it matters: the question may wait on the system.
    const bool hibernateAllowed =
        parsed.add && parsed.add->operation == "Hibernate" && context.platform->power->HibernateAllowed();
    const auto change = [&](ScheduleTable& table) {
        return parsed.add ? AddRequestedClock(table, *parsed.add, format, now, hibernateAllowed)
                          : RemoveClockNumber(table, parsed.remove, format);
    };
    // Saved from a draft first: a command that fails changes nothing, also
    // not the clocks that run.
    ScheduleTable draft = context.table->Detached();
    // The change is tried on the draft; a failure returns before anything is saved or changed.
    const CommandAnswer answer = change(draft);
    if (answer.exitCode != 0)
        return answer;
    // Saved before the live table is touched: if saving throws, the running clocks stay as they
    // were.
    SaveOperationsList(draft, context.listFileName);
    // The same change with the same inputs, now on the clocks that run; its answer is not used.
    change(*context.table);
    return answer;
}

bool TakeStartedForClocks()
{
    // Cleared after reading, so that processes this one starts do not inherit the mark.
    const bool started = qEnvironmentVariableIsSet(kStartedForClocksVariable);
    qunsetenv(kStartedForClocksVariable);
    return started;
}

std::string ClockCommandRequest(const QStringList& arguments)
{
    // Arguments {"a", "b"} give the mark, a NUL, "a", a NUL and "b"; the program path, as the
    // first argument, is included.
    std::string request = kRequestMark;
    for (const QString& argument : arguments) {
        request += '\0';
        request += argument.toStdString();
    }
    return request;
}

bool IsClockCommandRequest(const std::string& request)
{
    // Compares only the mark and the NUL after it; a shorter string compares unequal.
    return request.compare(0, std::string(kRequestMark).size() + 1, std::string(kRequestMark) + '\0') == 0;
}

QStringList ArgumentsOfRequest(const std::string& request)
{
    QStringList arguments;
    // Starts at the first NUL, skipping the mark; each field runs to the next NUL or to the end,
    // so the mark, a NUL, "x", a NUL and "y" gives {"x", "y"}.
    std::size_t at = request.find('\0');
    while (at != std::string::npos) {
        const std::size_t next = request.find('\0', at + 1);
        arguments << QString::fromStdString(request.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    return arguments;
}

std::string EncodeAnswer(const CommandAnswer& answer)
{
    // Three fields: the exit code as decimal text, then out, then err.
    return std::to_string(answer.exitCode) + '\0' + answer.out + '\0' + answer.err;
}

CommandAnswer DecodeAnswer(const std::string& answer)
{
    const std::size_t first = answer.find('\0');
    const std::size_t second = first == std::string::npos ? first : answer.find('\0', first + 1);
    // Fewer than two NULs cannot hold the three fields, so the answer is an error with exit code
    // 1.
    if (second == std::string::npos)
        return {1, {}, "The running Quorvane gave an answer that is not understood."};
    // The exit code is read with atoi; err is everything after the second NUL.
    return {std::atoi(answer.substr(0, first).c_str()), answer.substr(first + 1, second - first - 1),
            answer.substr(second + 1)};
}

int RunClockCommand(int argc, char** argv)
{
    // A core application only: the command shows no windows.
    QCoreApplication core(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    CommandAnswer answer;
    bool startHidden = false;
    try {
        auto platform = CreatePlatform();
        // The lambda replaces platform with a freshly created one and hands ClaimOrPut its
        // single-instance object.
        const InstanceContact contact = ClaimOrPut(
            *platform->singleInstance,
            [&]() -> SingleInstance& {
                platform = CreatePlatform();
                return *platform->singleInstance;
            },
            "Quorvane", ClockCommandRequest(arguments));
        const InstanceClaim& claim = contact.claim;
        if (claim.result == InstanceClaim::Result::AlreadyRunning)
            answer = contact.reply ? DecodeAnswer(*contact.reply) : CommandAnswer{1, {}, contact.error};
        if (claim.result != InstanceClaim::Result::AlreadyRunning) {
            // A failed claim is reported, yet the command still goes on to work on the file.
            if (claim.result == InstanceClaim::Result::Failed)
                Print(stderr, claim.reason + "\n");
            // None running: the file is changed here, and a new clock is run
            // by an instance started hidden, as at logon.
            AppContext context;
            context.platform = platform.get();
            context.executablePath = platform->dataFolder->ExecutablePath();
            context.executableFolder = platform->dataFolder->FolderOf(context.executablePath);
            context.dataFolder = platform->dataFolder->ScheduleFolder(context.executableFolder);
            // As at a start: a data folder that could not be made or written
            // is named, not the lock file missing in it.
            if (const auto refusal = FolderAccessRefusal(*platform->folderAccess, context.dataFolder)) {
                answer = {1, {}, *refusal};
            } else if (const auto error = platform->singleInstance->LockDataFolder(context.dataFolder)) {
                answer = {1, {}, *error};
            } else {
                ScheduleTable table;
                context.table = &table;
                context.listFileName = ListFileNameFor(context.dataFolder);
                LoadScheduleFile(table, context.listFileName);
                answer = CarryOutClockCommand(arguments, context);
                // Parse is run again to tell an added clock from --list or --remove; only a new
                // clock needs an instance running it.
                startHidden = answer.exitCode == 0 && Parse(arguments).add.has_value();
                if (startHidden)
                    context.executablePath = context.executablePath.empty()
                                                 ? QCoreApplication::applicationFilePath().toStdString()
                                                 : context.executablePath;
            }
            const std::string program = context.executablePath;
            platform.reset(); // lets go of the guard and the folder for the new instance
            if (startHidden) {
                // Asks for the marker without taking it.
                platform = CreatePlatform();
                const auto instanceRunning = [&platform] { return platform->singleInstance->Held("Quorvane"); };
                if (const auto notStarted = StartHidden(program, instanceRunning)) {
                    // The file already holds the change; the message is appended to err and the
                    // exit code becomes 1.
                    answer.err += *notStarted;
                    answer.exitCode = 1;
                }
            }
        }
    } catch (const std::exception& e) {
        // An exception from any step ends the command with exit code 1 and its message.
        answer = {1, {}, e.what()};
    }
    if (!answer.out.empty())
        Print(stdout, answer.out);
    if (!answer.err.empty())
        Print(stderr, answer.err.back() == '\n' ? answer.err : answer.err + "\n");
    return answer.exitCode;
}

} // namespace quorvane
