#include "core/scheduler_tick.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/notice_texts.h"
#include "core/power_actions.h"
#include "core/quoted_value.h"
#include "core/text_conversion.h"
#include "platform/contract/app_error.h"

namespace quorvane {

using namespace std::string_view_literals;
namespace {

constexpr std::int64_t kWarningLeadMs = 5 * 60'000; // under 5 whole minutes
constexpr int kBatteryWarningLevel = 20;
constexpr int kLevelOnMains = 100;
constexpr std::uint8_t kAcOnline = 1;
constexpr std::int32_t kIdleResetMs = 1000;
constexpr std::int64_t kIdleWarningAfterMs = 60'000;

constexpr const char* kTitle = "Quorvane";
constexpr std::string_view kSoonEnding = " in less then 5 minutes!";
constexpr std::string_view kIdleEnding = " in less then 5 minutes of idle time! Move a mouse cursor or press any "
                                         "keyboard button to reset idle timer.";
constexpr std::string_view kBatteryUnavailableText =
    "The battery level cannot be read on this computer, so battery clocks will not fire.";
constexpr std::string_view kBatteryEnding = " soon since your battery has less then 20% power!";

RowId IdOf(RowId id) { return id; }
template <typename Entry> RowId IdOf(const Entry& entry) { return entry.first; }

// What is kept of clocks by their row id is dropped for the clocks that have
// left the table, once there is more of it than there are rows.
template <typename ByClock> void ForgetClocksThatLeft(ByClock& byClock, const ScheduleTable& table)
{
    if (byClock.size() > static_cast<std::size_t>(table.RowCount()))
        std::erase_if(byClock, [&table](const auto& entry) { return !table.RowOfId(IdOf(entry)); });
}

// The flag counts as set only when it reads "1": a cell that lost its flag
// lets its warning come rather than silencing it for good.
bool Warned(const std::string& flag) { return flag == "1"sv; }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t SecondOf(std::int64_t ms) { return FloorDiv(ms, 1000); }

// The moment as the user reads it, the time always shown.
std::string MomentText(DateTime moment, const RegionalFormat& format)
{
    return DateTimeText(DatePart(moment), format) + " " + TimeText(moment, format);
}

} // namespace

TickReaders ReadersOf(const TickReadings& readings)
{
    const TickReadings* r = &readings;
    TickReaders readers;
    readers.now = [r] { return r->now; };
    readers.format = [r] { return r->format; };
    readers.idleMilliseconds = [r] { return r->idleMilliseconds; };
    readers.powerStatus = [r] { return r->powerStatus; };
    readers.warningsOn = [r] { return r->warningsOn; };
    readers.suspendedMilliseconds = [r] { return r->suspendedMilliseconds; };
    readers.daylightSavingSeconds = [r] { return r->daylightSavingSeconds; };
    return readers;
}

// What one tick knows: the readings it took, the seconds it answers for and
// what it found to tell.
struct Scheduler::Tick {
    DateTime now = 0;
    std::int64_t nowMs = 0;
    RegionalFormat format;
    TickWindow window;
    std::int64_t firstSecond = 0; // the second of the tick's first reading
    std::int64_t suspendedMs = 0; // the computer's time asleep, with `now`
    std::int64_t firstSuspendedMs = 0;
    std::int64_t daylightSaving = 0; // daylight saving time's shift, with `now`
    std::int64_t firstDaylightSaving = 0;
    std::optional<std::optional<std::int32_t>> idle;
    std::optional<std::optional<PowerStatus>> power;
    std::optional<bool> warnings;
    bool boxShown = false;
    bool idleUnavailable = false;
    bool batteryUnavailable = false;
    std::vector<std::pair<RowId, std::string>> unreadable;
    std::vector<std::string> missed;
    bool missedChanged = false; // a missed clock was made inactive
    std::vector<std::string> passedBeforeStart;
    // The table's revision after the tick's last own write; a change that
    // is not the tick's own spoils what it foresaw.
    std::uint64_t revision = 0;
    bool outlookSpoiled = false;
    std::optional<NextFiring> next;
    // The visited clock's next firing as its visit found it from the values
    // in hand, for the row as the visit leaves it; row 0 when not found.
    int seenRow = 0;
    std::optional<NextFiring> seen;

    void Saw(int row, std::optional<NextFiring> firing)
    {
        seenRow = row;
        seen = firing;
    }

    void Unreadable(const ScheduleTable& table, int row, const std::string& error)
    {
        unreadable.emplace_back(table.IdOfRow(row), "The clock in row " + std::to_string(row) +
                                                        " cannot be read and will not run: " + error);
    }
};

// Where a visit stands after its warning box closed.
struct Scheduler::Resume {
    bool goOn = false; // the visited clock is still there, active, of its kind
    int row = 0;       // its row, or the index of the next visit
};

Scheduler::Scheduler(ScheduleTable& table, SchedulerServices services) : table_(table), services_(std::move(services))
{
}

void Scheduler::TimerAlarmTimer()
{
    outlook_.reset();
    Tick tick;
    tick.revision = table_.Revision();
    const std::uint64_t completedBefore = completedTicks_;
    CloseWarningsOfRemovedClocks();
    try {
        if (!Begin(tick))
            return;
        // The row count is read afresh before every visit: visits remove
        // rows, and ticks inside a warning box remove and add them too.
        for (int row = 0; row < table_.RowCount();)
            row = Visit(row, tick);
    } catch (const ReadingFailed&) {
        return;
    }
    // Ticks that ran inside this one's boxes looked at every clock up to
    // their own seconds; otherwise this tick has, up to its first second.
    if (completedTicks_ == completedBefore) {
        covered_ = tick.firstSecond;
        coveredSuspendedMs_ = tick.firstSuspendedMs;
        coveredDaylightSaving_ = tick.firstDaylightSaving;
    }
    ++completedTicks_;
    cache_.Prune(table_);
    Finish(tick);
    // Ticks inside this one's boxes leave an outlook of their own.
    outlook_.reset();
    if (!tick.outlookSpoiled && table_.Revision() == tick.revision)
        outlook_ = TickOutlook{tick.next, tick.now, tick.format, tick.revision};
}

// The tick's own writes. What it foresaw holds only while every change of
// the table during the tick is one of them: each changes the visited row
// alone, after its firing was foreseen only if it stays.
template <typename Write> void Scheduler::Own(Tick& tick, Write&& write)
{
    if (table_.Revision() != tick.revision)
        tick.outlookSpoiled = true;
    write();
    tick.revision = table_.Revision();
}

// After the visit of a clock that can be foreseen: its next firing, from
// its cells as the visit left them. Rows that are not visited here (not
// active, not of such a kind) have none.
int Scheduler::Foresee(int row, int next, Tick& tick)
{
    if (next == row + 1 && row >= 1 && !tick.outlookSpoiled)
        KeepEarliest(tick.next, tick.seenRow == row ? tick.seen : NextFiringOf(table_, row, tick.nowMs, cache_));
    tick.seenRow = 0;
    return next;
}

void Scheduler::CoverUpToNow()
{
    try {
        covered_ = SecondOf(ToMilliseconds(services_.read.now()));
        coveredSuspendedMs_ = SuspendedMilliseconds();
        coveredDaylightSaving_ = DaylightSavingSeconds();
    } catch (const std::exception&) {
        // The first tick then answers for its own second alone.
        covered_.reset();
    }
}

bool Scheduler::Begin(Tick& tick)
{
    try {
        Refresh(tick);
    } catch (const ReadingFailed&) {
        return false;
    }
    tick.firstSecond = tick.window.to;
    tick.firstSuspendedMs = tick.suspendedMs;
    tick.firstDaylightSaving = tick.daylightSaving;
    return true;
}

std::int64_t Scheduler::SuspendedMilliseconds() const
{
    return services_.read.suspendedMilliseconds ? services_.read.suspendedMilliseconds() : 0;
}

std::int64_t Scheduler::DaylightSavingSeconds() const
{
    return services_.read.daylightSavingSeconds ? services_.read.daylightSavingSeconds() : 0;
}

// Takes the moment and the format, and forgets the other readings, which
// are taken again when a clock needs them.
void Scheduler::Refresh(Tick& tick)
{
    try {
        tick.now = services_.read.now();
        tick.format = services_.read.format();
        tick.suspendedMs = SuspendedMilliseconds();
        tick.daylightSaving = DaylightSavingSeconds();
    } catch (const std::exception& e) {
        ReadingFailure(e);
    }
    tick.nowMs = ToMilliseconds(tick.now);
    // Ticks stand still while the computer sleeps; what fell due meanwhile
    // is missed however short the sleep was.
    constexpr std::int64_t kSleptMs = 100;
    tick.window = WindowOfTick(covered_, SecondOf(tick.nowMs), tick.suspendedMs - coveredSuspendedMs_ >= kSleptMs,
                               tick.daylightSaving - coveredDaylightSaving_);
    tick.idle.reset();
    tick.power.reset();
    tick.warnings.reset();
    tick.boxShown = false;
    cache_.UseFormat(tick.format);
}

void Scheduler::ReadingFailure(const std::exception& e)
{
    // Nothing more can be decided in this tick; the next one tries again,
    // and the user hears of it once.
    if (!toldReadFailure_ && services_.notice) {
        toldReadFailure_ = true;
        services_.notice(std::string("The scheduler cannot take its readings: ") + e.what());
    }
    throw ReadingFailed{};
}

bool Scheduler::WarningsOn(Tick& tick)
{
    if (!tick.warnings) {
        try {
            tick.warnings = services_.read.warningsOn();
        } catch (const std::exception& e) {
            ReadingFailure(e);
        }
    }
    return *tick.warnings;
}

void Scheduler::Finish(Tick& tick)
{
    // Marked before telling, since a notice shown as a modal box runs
    // further ticks that find the same clocks.
    const bool tellIdleAgain = idleReadSinceTold_ && tick.nowMs - idleToldAtMs_ >= kIdleNoticeAgainMs;
    if (tick.idleUnavailable && (!toldIdleUnavailable_ || tellIdleAgain)) {
        toldIdleUnavailable_ = true;
        idleReadSinceTold_ = false;
        idleToldAtMs_ = tick.nowMs;
        if (services_.idleTimeUnavailable)
            services_.idleTimeUnavailable();
    }
    if (tick.batteryUnavailable && !toldBatteryUnavailable_) {
        toldBatteryUnavailable_ = true;
        if (services_.notice)
            services_.notice(std::string(kBatteryUnavailableText));
    }
    for (const auto& [id, message] : tick.unreadable)
        if (toldUnreadable_.insert(id).second && services_.notice)
            services_.notice(message);
    if (services_.notice)
        for (const std::string& message : tick.passedBeforeStart)
            services_.notice(message);
    if (tick.missed.empty())
        return;
    // Saved before telling (a missed daily clock changes no cell); a failed
    // save is reported after the notices.
    std::exception_ptr failure;
    try {
        if (services_.save && tick.missedChanged)
            services_.save();
    } catch (...) {
        failure = std::current_exception();
    }
    if (services_.notice)
        for (const std::string& message : tick.missed)
            services_.notice(message);
    if (failure)
        std::rethrow_exception(failure);
}

int Scheduler::Visit(int row, Tick& tick)
{
    const std::string& kind = table_.Cell(KindCode, row);
    const KnownKind known = KindOfCode(kind);
    if (known == KnownKind::None)
        return row + 1;
    const std::optional<bool> active = TryStrToBool(table_.Cell(ActiveFlag, row));
    if (!active) {
        tick.Unreadable(table_, row, QuotedValue(table_.Cell(ActiveFlag, row)) + " is not a valid boolean value");
        return row + 1;
    }
    if (!*active)
        return row + 1;
    // A box was shown: the user, the charger and the clock have moved on.
    if (tick.boxShown)
        Refresh(tick);
    if (known == KnownKind::SpecificTime)
        return Foresee(row, VisitSpecificTime(row, tick), tick);
    if (known == KnownKind::IdleTime)
        return VisitIdleTime(row, tick);
    if (known == KnownKind::BatteryPercentage)
        return VisitBattery(row, tick);
    return Foresee(row, VisitCounter(row, tick), tick);
}

int Scheduler::VisitSpecificTime(int row, Tick& tick)
{
    const std::string& occurrence = cache_.PlainOccurrence(table_, row);
    if (occurrence == "Daily"sv)
        return VisitDaily(row, tick);
    if (occurrence != "Once"sv)
        return row + 1;
    const CellValue& parsed = cache_.DateTimeOf(table_, row);
    if (!parsed.ok) {
        tick.Unreadable(table_, row, parsed.error);
        return row + 1;
    }
    const DateTime moment = parsed.value;
    const std::int64_t target = ToMilliseconds(moment);
    if (std::llabs(target - tick.nowMs) < kWarningLeadMs && target > tick.nowMs &&
        !Warned(table_.Cell(WarnedFlag, row)) && WarningsOn(tick)) {
        const Resume r = Warn(row, tick, ClockKind::SpecificTime, kSoonEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    switch (JudgeOnceClock(SecondOf(target), tick.window)) {
    case OnceVerdict::Fire:
        return FireAndRemove(row, tick);
    case OnceVerdict::Missed:
        MarkMissed(row, tick);
        return row + 1;
    case OnceVerdict::Wait:
        // Past before the program ran: it keeps waiting, but not unheard of.
        if (completedTicks_ == 0 && SecondOf(target) <= tick.window.from &&
            toldPassedBeforeStart_.insert(table_.IdOfRow(row)).second)
            tick.passedBeforeStart.push_back(PassedBeforeStartNotice(
                table_.Cell(OperationName, row), table_.Cell(TriggerValue, row), table_.Cell(Comment, row)));
        tick.Saw(row, OnceFiring(row, moment, tick.nowMs));
        break;
    }
    return row + 1;
}

int Scheduler::VisitDaily(int row, Tick& tick)
{
    // Read first: a clock that cannot run is told on any day, not only on
    // the days it would run.
    const CellValue& parsed = cache_.TimeOf(table_, row);
    if (!parsed.ok) {
        tick.Unreadable(table_, row, parsed.error);
        return row + 1;
    }
    // A daily clock's flag is cleared whenever the tick finds it outside its
    // warning window (after its time, or on a day it does not run), so its
    // warning comes once on every day it fires, even after missed seconds.
    const std::uint8_t weekdays = cache_.WeekdaysOf(table_, row);
    // Typed into the editor's list or the file, names such as "Mon" match
    // no day, and the clock would never run.
    if (weekdays == 0) {
        tick.Unreadable(table_, row, QuotedValue(table_.Cell(Days, row)) + " names no weekday");
        return row + 1;
    }
    const bool today = ListsWeekday(weekdays, tick.now);
    if (!today) {
        SetFlag(row, tick, "0");
        CloseWarningOf(table_.IdOfRow(row));
        // Only a late tick just after midnight may still owe yesterday.
        if (FloorDiv(tick.window.from + 1, 86'400) == FloorDiv(tick.window.to, 86'400))
            return row + 1;
    }
    // From here on the visit writes no more than the warned flag.
    tick.Saw(row, quorvane::DailyFiring(row, parsed.value, weekdays, tick.nowMs));
    const std::int64_t target = ToMilliseconds(parsed.value);
    const std::int64_t timeOfDaySecond = (std::llabs(target) % kMillisecondsPerDay) / 1000;
    if (today) {
        const std::int64_t timeOfDay = std::llabs(tick.nowMs) % kMillisecondsPerDay;
        const bool inWindow = std::llabs(target - timeOfDay) < kWarningLeadMs && target > timeOfDay;
        if (!inWindow) {
            SetFlag(row, tick, "0");
            // Its time has come: the warning closes as the clock fires, or
            // as its second goes by unmade-up after a sleep or a jump.
            CloseWarningOf(table_.IdOfRow(row));
        } else if (!Warned(table_.Cell(WarnedFlag, row)) &&
                   !FiredOn(row, FloorDiv(tick.window.to, 86'400), timeOfDaySecond) && WarningsOn(tick)) {
            const Resume r = Warn(row, tick, ClockKind::SpecificTime, kSoonEnding);
            if (!r.goOn)
                return r.row;
            row = r.row;
        }
    }
    const std::optional<std::int64_t> due = DailyDueSecond(timeOfDaySecond, tick.window);
    TellDailyMissed(row, cache_.WeekdaysOf(table_, row), timeOfDaySecond, tick);
    if (!due)
        return row + 1;
    const std::int64_t day = FloorDiv(*due, 86'400);
    // Read again: a warning box may have let the clock be edited.
    if (!ListsWeekday(cache_.WeekdaysOf(table_, row), static_cast<DateTime>(day)))
        return row + 1;
    if (FiredOn(row, day, timeOfDaySecond))
        return row + 1;
    const RowId id = table_.IdOfRow(row);
    ForgetClocksThatLeft(dailyFired_, table_);
    std::vector<DailyFiring>& fired = dailyFired_[id];
    if (fired.size() == kDailyFiringsKept)
        fired.erase(fired.begin());
    fired.push_back({day, timeOfDaySecond});
    Execute(row, tick);
    return row + 1;
}

// Whether the daily clock ran on that day at that time: once a day, also
// when the clock is set back and the time comes round again.
bool Scheduler::FiredOn(int row, std::int64_t day, std::int64_t timeOfDaySecond) const
{
    const auto fired = dailyFired_.find(table_.IdOfRow(row));
    return fired != dailyFired_.end() && std::any_of(fired->second.begin(), fired->second.end(), [&](const auto& f) {
               return f.day == day && f.timeOfDaySecond == timeOfDaySecond;
           });
}

int Scheduler::VisitIdleTime(int row, Tick& tick)
{
    if (!tick.idle) {
        try {
            tick.idle = services_.read.idleMilliseconds();
        } catch (const std::exception& e) {
            ReadingFailure(e);
        }
    }
    // Without an idle reading the clock can neither warn nor fire; the user
    // is told (see SchedulerServices::idleTimeUnavailable).
    if (!*tick.idle) {
        tick.idleUnavailable = true;
        return row + 1;
    }
    idleReadSinceTold_ = toldIdleUnavailable_;
    // Input between the two readings gives a span below zero: the user has
    // just been active. A day or more of idleness lies beyond every trigger
    // (they are under 24 hours), so such a clock neither warns nor fires.
    const std::int64_t idle = std::max<std::int64_t>(**tick.idle, 0);
    if (idle >= kMillisecondsPerDay)
        return row + 1;
    const CellValue& parsed = cache_.TimeOf(table_, row);
    if (!parsed.ok) {
        tick.Unreadable(table_, row, parsed.error);
        return row + 1;
    }
    const std::int64_t trigger = ToMilliseconds(parsed.value);
    if (idle < kIdleResetMs)
        SetFlag(row, tick, "0");
    const RowId id = table_.IdOfRow(row);
    // Input brought the span below the trigger: a new stretch of idleness.
    if (idle + 1000 <= trigger)
        idleFired_.erase(id);
    const std::int64_t apart = std::llabs(trigger - idle) % kMillisecondsPerDay;
    // Not before the user has stayed idle a while: the box's own dismissal
    // is input, and a clock of five minutes would be warned again at once.
    if (apart < kWarningLeadMs && idle >= kIdleWarningAfterMs && !Warned(table_.Cell(WarnedFlag, row)) &&
        WarningsOn(tick)) {
        const Resume r = Warn(row, tick, ClockKind::IdleTime, kIdleEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    // Due in its own second, or found up to a minute late, as a late tick
    // still fires a once clock.
    const bool due = apart < 1000 || (idle >= trigger && idle - trigger <= kLongGapSeconds * 1000);
    if (due && idleFired_.insert(id).second) {
        ForgetClocksThatLeft(idleFired_, table_);
        Execute(row, tick);
    }
    return row + 1;
}

int Scheduler::VisitBattery(int row, Tick& tick)
{
    int trigger = 0;
    try {
        trigger = StrToInt(table_.Cell(TriggerValue, row));
    } catch (const ConversionError& e) {
        tick.Unreadable(table_, row, e.what());
        return row + 1;
    }
    if (!tick.power) {
        try {
            tick.power = services_.read.powerStatus();
        } catch (const std::exception& e) {
            ReadingFailure(e);
        }
    }
    // Without a reading the level counts as on mains, and the user hears
    // once that the clock cannot fire.
    if (!*tick.power)
        tick.batteryUnavailable = true;
    int level = kLevelOnMains;
    if (*tick.power && (*tick.power)->acLineStatus != kAcOnline)
        level = (*tick.power)->batteryLifePercent;
    if (level > kBatteryWarningLevel)
        SetFlag(row, tick, "0");
    if (level <= kBatteryWarningLevel && !Warned(table_.Cell(WarnedFlag, row)) && WarningsOn(tick)) {
        const Resume r = Warn(row, tick, ClockKind::BatteryPercentage, kBatteryEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    if (trigger >= level)
        return FireAndRemove(row, tick);
    return row + 1;
}

int Scheduler::VisitCounter(int row, Tick& tick)
{
    const CellValue& parsed = cache_.TimeOf(table_, row);
    if (!parsed.ok) {
        tick.Unreadable(table_, row, parsed.error);
        return row + 1;
    }
    const DateTime remaining = SubtractOneSecond(parsed.value);
    std::string text = TimeText(remaining, tick.format);
    // Within a day the text reads back as the value it was written from.
    const std::int64_t remainingMs = ToMilliseconds(remaining);
    if (remainingMs >= 0 && remainingMs < kMillisecondsPerDay && remainingMs % 1000 == 0) {
        cache_.Expect(table_, row, text, remaining);
        // What the cache now answers for the new text.
        tick.Saw(row, CounterFiring(row, remaining, tick.nowMs));
    }
    Own(tick, [&] { table_.SetCell(Schedule, row, text); });
    Own(tick, [&] { table_.SetCell(TriggerValue, row, std::move(text)); });
    // As decoded: whole days dropped, a negative span read as its length.
    const std::int64_t left = std::llabs(remainingMs) % kMillisecondsPerDay;
    if (left < kWarningLeadMs && !Warned(table_.Cell(WarnedFlag, row)) && WarningsOn(tick)) {
        const Resume r = Warn(row, tick, ClockKind::Counter, kSoonEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    if (left < 1000)
        return FireAndRemove(row, tick);
    return row + 1;
}

// Not made up, but told: the latest of its seconds that a long gap skipped,
// on a day it runs and had not run.
void Scheduler::TellDailyMissed(int row, std::uint8_t weekdays, std::int64_t timeOfDaySecond, Tick& tick)
{
    for (const std::int64_t second : DailySkippedSeconds(timeOfDaySecond, tick.window)) {
        const std::int64_t day = FloorDiv(second, 86'400);
        if (!ListsWeekday(weekdays, static_cast<DateTime>(day)))
            continue;
        const RowId id = table_.IdOfRow(row);
        const auto told = dailyMissedTold_.find(id);
        if (FiredOn(row, day, timeOfDaySecond) || (told != dailyMissedTold_.end() && told->second == second))
            return;
        ForgetClocksThatLeft(dailyMissedTold_, table_);
        dailyMissedTold_[id] = second;
        tick.missed.push_back(MissedNotice(table_.Cell(OperationName, row),
                                           MomentText(FromMilliseconds(second * 1000), tick.format),
                                           table_.Cell(Comment, row)));
        return;
    }
}

// The box is modal and complete ticks run inside it, removing and adding
// rows. The visit goes on only with its own clock, found again by its row
// id; if that clock is gone, inactive or no longer of its kind, the visit
// ends and the tick goes on where the next row now stands. The visits after
// it take fresh readings.
Scheduler::Resume Scheduler::Warn(int row, Tick& tick, std::string_view kind, std::string_view ending)
{
    const RowId id = table_.IdOfRow(row);
    table_.SetCell(WarnedFlag, row, "1");
    // Its box is open already, deeper down: input while it waits clears an
    // idle clock's flag, which must not pile up boxes for the one clock.
    if (warningShown_.contains(id))
        return {true, row};
    std::string text = "You are scheduled to " + table_.Cell(OperationName, row);
    text.append(ending);
    tick.boxShown = true;
    // Others may change the clocks while the box is open.
    tick.outlookSpoiled = true;
    if (services_.boxes) {
        warningShown_[id] = services_.boxes->OpenCount() + 1;
        struct Closed {
            std::unordered_map<RowId, int>& shown;
            RowId id;
            ~Closed() { shown.erase(id); }
        } closed{warningShown_, id};
        services_.boxes->Show(text, kTitle, MessageIcon::Information, MessageButtons::Ok);
    }

    const std::optional<int> now = table_.RowOfId(id);
    if (!now)
        return {false, FirstRowAfter(id)};
    const bool active =
        table_.Cell(KindCode, *now) == kind && TryStrToBool(table_.Cell(ActiveFlag, *now)).value_or(false);
    if (!active)
        return {false, *now + 1};
    return {true, *now};
}

// Row ids grow in row order (rows are only appended, never reordered), so
// the rows that followed a removed one are those with greater ids.
int Scheduler::FirstRowAfter(RowId id) const
{
    int low = 0, high = table_.RowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (table_.IdOfRow(middle) <= id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Not carried out hours late: the clock stays in the table, inactive, and
// the user is told once the tick has saved the table.
void Scheduler::MarkMissed(int row, Tick& tick)
{
    tick.missed.push_back(
        MissedNotice(table_.Cell(OperationName, row), table_.Cell(TriggerValue, row), table_.Cell(Comment, row)));
    Own(tick, [&] { table_.SetImageCell(ActiveImage, row, Image::Inactive); });
    Own(tick, [&] { table_.SetCell(ActiveFlag, row, "0"); });
    tick.missedChanged = true;
    CloseWarningOf(table_.IdOfRow(row));
}

// Read the name, remove, save, carry out. A failed save ends the tick with
// its error, and the operation is not carried out.
int Scheduler::FireAndRemove(int row, Tick& tick)
{
    std::string name = table_.Cell(OperationName, row);
    PowerOutcomeHandler outcome = TellIfRefused(row, tick);
    CloseWarningOf(table_.IdOfRow(row));
    Own(tick, [&] { table_.RemoveClockRow(row); });
    try {
        if (services_.save)
            services_.save();
    } catch (const std::exception& error) {
        // The error itself is reported where the tick ends; the user also
        // hears which operation did not happen because of it.
        if (outcome)
            outcome(PowerOutcome::Refused(std::string("the schedule could not be saved (") + error.what() + ")"));
        throw;
    }
    if (services_.power)
        ExecuteOperation(std::move(name), *services_.power, std::move(outcome));
    // The next row has moved up into this index.
    return row;
}

// A warning that waits for its OK while its clock fires, or after the
// clock has left the table, would tell of an operation still to come.
// A closed box's depth is 0 until its Show returns.
void Scheduler::CloseWarningOf(RowId id)
{
    if (const auto open = warningShown_.find(id); open != warningShown_.end() && open->second > 0 && services_.boxes)
        services_.boxes->Close(std::exchange(open->second, 0));
}

void Scheduler::CloseWarningsOfRemovedClocks()
{
    for (auto& [id, depth] : warningShown_)
        if (depth > 0 && !table_.RowOfId(id) && services_.boxes)
            services_.boxes->Close(std::exchange(depth, 0));
}

void Scheduler::Execute(int row, Tick& tick)
{
    CloseWarningOf(table_.IdOfRow(row));
    if (services_.power)
        ExecuteOperation(table_.Cell(OperationName, row), *services_.power, TellIfRefused(row, tick));
}

// The outcome may come after the tick, when the row is long gone: the
// notice is made of copies.
PowerOutcomeHandler Scheduler::TellIfRefused(int row, const Tick& tick) const
{
    return [notice = services_.notice, operation = table_.Cell(OperationName, row),
            when = MomentText(tick.now, tick.format), comment = table_.Cell(Comment, row)](const PowerOutcome& o) {
        if (!o.done && notice)
            notice(RefusalNotice(operation, when, comment, o.reason));
    };
}

void Scheduler::SetFlag(int row, Tick& tick, std::string_view value)
{
    if (table_.Cell(WarnedFlag, row) != value)
        Own(tick, [&] { table_.SetCell(WarnedFlag, row, std::string(value)); });
}

} // namespace quorvane
