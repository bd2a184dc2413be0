#include "core/scheduler_tick.h"

#include <cstdlib>
#include <vector>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/power_actions.h"
#include "core/text_conversion.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

constexpr std::int64_t kWarningLeadMs = 5 * 60'000; // under 5 whole minutes
constexpr int kBatteryWarningLevel = 20;
constexpr int kLevelOnMains = 100;
constexpr std::uint8_t kAcOnline = 1;
constexpr std::int32_t kIdleResetMs = 1000;

constexpr const char* kTitle = "Quorvane";
constexpr std::string_view kSoonEnding = " in less then 5 minutes!";
constexpr std::string_view kIdleEnding = " in less then 5 minutes of idle time! Move a mouse cursor or press any "
                                         "keyboard button to reset idle timer.";
constexpr std::string_view kBatteryEnding = " soon since your battery has less then 20% power!";

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < word.size() && Fold(text[i + j]) == Fold(word[j]))
            ++j;
        if (j == word.size())
            return true;
    }
    return false;
}

// The flag counts as set only when it reads "1": a cell that lost its flag
// lets its warning come rather than silencing it for good.
bool Warned(const std::string& flag) { return flag == "1"; }

bool SameSecond(std::int64_t a, std::int64_t b)
{
    const DateTimeParts x = DecodeDateTime(FromMilliseconds(a)), y = DecodeDateTime(FromMilliseconds(b));
    return x.year == y.year && x.month == y.month && x.day == y.day && x.hour == y.hour && x.minute == y.minute &&
           x.second == y.second;
}

} // namespace

// What one tick knows: the readings of its moment and what it found to tell.
struct Scheduler::Tick {
    TickReadings readings;
    std::int64_t nowMs = 0;
    bool idleUnavailable = false;
    std::vector<std::pair<RowId, std::string>> unreadable;

    void Unreadable(const ScheduleTable& table, int row, const std::exception& e)
    {
        unreadable.emplace_back(table.IdOfRow(row), "The clock in row " + std::to_string(row) +
                                                        " cannot be read and will not run: " + e.what());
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
    Tick tick;
    try {
        tick.readings = services_.read();
    } catch (const std::exception& e) {
        // Nothing can be decided without the readings; the next tick tries
        // again, and the user hears of it once.
        if (!toldReadFailure_ && services_.notice) {
            toldReadFailure_ = true;
            services_.notice(std::string("The scheduler cannot take its readings: ") + e.what());
        }
        return;
    }
    tick.nowMs = ToMilliseconds(tick.readings.now);

    // The row count is read afresh before every visit: visits remove rows,
    // and ticks inside a warning box remove and add them too.
    for (int row = 0; row < table_.RowCount();)
        row = Visit(row, tick);
    TellOnce(tick);
}

void Scheduler::TellOnce(Tick& tick)
{
    // Marked before telling, since a notice shown as a modal box runs
    // further ticks that find the same clocks.
    if (tick.idleUnavailable && !toldIdleUnavailable_) {
        toldIdleUnavailable_ = true;
        if (services_.idleTimeUnavailable)
            services_.idleTimeUnavailable();
    }
    for (const auto& [id, message] : tick.unreadable)
        if (toldUnreadable_.insert(id).second && services_.notice)
            services_.notice(message);
}

int Scheduler::Visit(int row, Tick& tick)
{
    const std::string& kind = table_.Cell(KindCode, row);
    const bool known = kind == ClockKind::SpecificTime || kind == ClockKind::IdleTime ||
                       kind == ClockKind::BatteryPercentage || kind == ClockKind::Counter;
    if (!known)
        return row + 1;
    try {
        if (!StrToBool(table_.Cell(ActiveFlag, row)))
            return row + 1;
    } catch (const ConversionError& e) {
        tick.Unreadable(table_, row, e);
        return row + 1;
    }
    if (kind == ClockKind::SpecificTime)
        return VisitSpecificTime(row, tick);
    if (kind == ClockKind::IdleTime)
        return VisitIdleTime(row, tick);
    if (kind == ClockKind::BatteryPercentage)
        return VisitBattery(row, tick);
    return VisitCounter(row, tick);
}

int Scheduler::VisitSpecificTime(int row, Tick& tick)
{
    const RegionalFormat& format = tick.readings.format;
    const std::string occurrence = table_.PlainCellText(Occurrence, row);
    if (occurrence == "Once") {
        std::int64_t target = 0;
        try {
            target = ToMilliseconds(StrToDateTime(table_.Cell(TriggerValue, row), format));
        } catch (const ConversionError& e) {
            tick.Unreadable(table_, row, e);
            return row + 1;
        }
        if (std::llabs(target - tick.nowMs) < kWarningLeadMs && !Warned(table_.Cell(WarnedFlag, row)) &&
            tick.readings.warningsOn && target > tick.nowMs) {
            const Resume r = Warn(row, ClockKind::SpecificTime, kSoonEnding);
            if (!r.goOn)
                return r.row;
            row = r.row;
        }
        if (SameSecond(target, tick.nowMs))
            return FireAndRemove(row);
        return row + 1;
    }
    if (occurrence != "Daily")
        return row + 1;

    // A daily clock's flag is cleared whenever the tick finds it outside its
    // warning window (after its time, or on a day it does not run), so its
    // warning comes once on every day it fires, even after missed seconds.
    const int weekday = IsoWeekday(tick.readings.now);
    if (!ContainsNoCase(table_.Cell(Days, row), kWeekdayNames[static_cast<std::size_t>(weekday - 1)])) {
        SetFlag(row, "0");
        return row + 1;
    }
    std::int64_t target = 0;
    try {
        target = ToMilliseconds(StrToTime(table_.Cell(TriggerValue, row), format));
    } catch (const ConversionError& e) {
        tick.Unreadable(table_, row, e);
        return row + 1;
    }
    const std::int64_t timeOfDay = std::llabs(tick.nowMs) % kMillisecondsPerDay;
    const bool inWindow = std::llabs(target - timeOfDay) < kWarningLeadMs && target > timeOfDay;
    if (!inWindow) {
        SetFlag(row, "0");
    } else if (!Warned(table_.Cell(WarnedFlag, row)) && tick.readings.warningsOn) {
        const Resume r = Warn(row, ClockKind::SpecificTime, kSoonEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    if (target / 1000 == timeOfDay / 1000)
        Execute(row);
    return row + 1;
}

int Scheduler::VisitIdleTime(int row, Tick& tick)
{
    // Without an idle reading the clock can neither warn nor fire; the user
    // is told once per run.
    if (!tick.readings.idleMilliseconds) {
        tick.idleUnavailable = true;
        return row + 1;
    }
    // Input between the two readings gives a span below zero: the user has
    // just been active. A day or more of idleness lies beyond every trigger
    // (they are under 24 hours), so such a clock neither warns nor fires.
    const std::int64_t idle = std::max<std::int64_t>(*tick.readings.idleMilliseconds, 0);
    if (idle >= kMillisecondsPerDay)
        return row + 1;
    std::int64_t trigger = 0;
    try {
        trigger = ToMilliseconds(StrToTime(table_.Cell(TriggerValue, row), tick.readings.format));
    } catch (const ConversionError& e) {
        tick.Unreadable(table_, row, e);
        return row + 1;
    }
    if (idle < kIdleResetMs)
        SetFlag(row, "0");
    const std::int64_t apart = std::llabs(trigger - idle) % kMillisecondsPerDay;
    if (apart < kWarningLeadMs && !Warned(table_.Cell(WarnedFlag, row)) && tick.readings.warningsOn) {
        const Resume r = Warn(row, ClockKind::IdleTime, kIdleEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    if (apart < 1000)
        Execute(row);
    return row + 1;
}

int Scheduler::VisitBattery(int row, Tick& tick)
{
    int trigger = 0;
    try {
        trigger = StrToInt(table_.Cell(TriggerValue, row));
    } catch (const ConversionError& e) {
        tick.Unreadable(table_, row, e);
        return row + 1;
    }
    int level = kLevelOnMains;
    if (tick.readings.powerStatus && tick.readings.powerStatus->acLineStatus != kAcOnline)
        level = tick.readings.powerStatus->batteryLifePercent;
    if (level > kBatteryWarningLevel)
        SetFlag(row, "0");
    if (level <= kBatteryWarningLevel && !Warned(table_.Cell(WarnedFlag, row)) && tick.readings.warningsOn) {
        const Resume r = Warn(row, ClockKind::BatteryPercentage, kBatteryEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    if (trigger >= level)
        return FireAndRemove(row);
    return row + 1;
}

int Scheduler::VisitCounter(int row, Tick& tick)
{
    DateTime remaining = 0;
    try {
        remaining = SubtractOneSecond(StrToTime(table_.Cell(TriggerValue, row), tick.readings.format));
    } catch (const ConversionError& e) {
        tick.Unreadable(table_, row, e);
        return row + 1;
    }
    std::string text = TimeText(remaining, tick.readings.format);
    table_.SetCell(Schedule, row, text);
    table_.SetCell(TriggerValue, row, std::move(text));
    // As decoded: whole days dropped, a negative span read as its length.
    const std::int64_t left = std::llabs(ToMilliseconds(remaining)) % kMillisecondsPerDay;
    if (left < kWarningLeadMs && !Warned(table_.Cell(WarnedFlag, row)) && tick.readings.warningsOn) {
        const Resume r = Warn(row, ClockKind::Counter, kSoonEnding);
        if (!r.goOn)
            return r.row;
        row = r.row;
    }
    if (left < 1000)
        return FireAndRemove(row);
    return row + 1;
}

// The box is modal and complete ticks run inside it, removing and adding
// rows. The visit goes on only with its own clock, found again by its row
// id; if that clock is gone, inactive or no longer of its kind, the visit
// ends and the tick goes on where the next row now stands.
Scheduler::Resume Scheduler::Warn(int row, std::string_view kind, std::string_view ending)
{
    const RowId id = table_.IdOfRow(row);
    table_.SetCell(WarnedFlag, row, "1");
    std::string text = "You are scheduled to " + table_.Cell(OperationName, row);
    text.append(ending);
    if (services_.boxes)
        services_.boxes->Show(text, kTitle, MessageIcon::Information, MessageButtons::Ok);

    const std::optional<int> now = table_.RowOfId(id);
    if (!now)
        return {false, FirstRowAfter(id)};
    bool active = false;
    try {
        active = table_.Cell(KindCode, *now) == kind && StrToBool(table_.Cell(ActiveFlag, *now));
    } catch (const ConversionError&) {
    }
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

// Read the name, remove, save, carry out. A failed save ends the tick with
// its error, and the operation is not carried out.
int Scheduler::FireAndRemove(int row)
{
    std::string name = table_.Cell(OperationName, row);
    table_.RemoveClockRow(row);
    if (services_.save)
        services_.save();
    if (services_.power)
        ExecuteOperation(std::move(name), *services_.power);
    // The next row has moved up into this index.
    return row;
}

void Scheduler::Execute(int row)
{
    if (services_.power)
        ExecuteOperation(table_.Cell(OperationName, row), *services_.power);
}

void Scheduler::SetFlag(int row, const char* value)
{
    if (table_.Cell(WarnedFlag, row) != value)
        table_.SetCell(WarnedFlag, row, value);
}

} // namespace quorvane
