#include "ui/tray_hint.h"

#include <cstdint>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/text_conversion.h"

namespace quorvane {
namespace {

// When a row's clock fires next; its text is made for the winner alone.
struct Candidate {
    std::int64_t at = 0; // milliseconds
    int row = 0;
    bool counter = false;
    DateTime value = 0; // the time left, or the moment
};

std::optional<Candidate> NextFiring(const ScheduleTable& table, int row, std::int64_t nowMs, CellValueCache& cache)
{
    const std::string& kind = table.Cell(KindCode, row);
    if (kind == ClockKind::Counter) {
        const CellValue& left = cache.TimeOf(table, row);
        if (!left.ok)
            return std::nullopt;
        return Candidate{nowMs + ToMilliseconds(left.value), row, true, left.value};
    }
    if (kind != ClockKind::SpecificTime)
        return std::nullopt;
    const std::string& occurrence = cache.PlainOccurrence(table, row);
    if (occurrence == "Once") {
        const CellValue& target = cache.DateTimeOf(table, row);
        if (!target.ok)
            return std::nullopt;
        // The whole target second still counts as to come.
        const std::int64_t at = ToMilliseconds(target.value);
        if (at / 1000 < nowMs / 1000)
            return std::nullopt;
        return Candidate{at, row, false, target.value};
    }
    if (occurrence == "Daily") {
        const CellValue& time = cache.TimeOf(table, row);
        if (!time.ok)
            return std::nullopt;
        const std::int64_t timeMs = ToMilliseconds(TimeOfDayPart(time.value));
        const std::uint8_t weekdays = cache.WeekdaysOf(table, row);
        if (weekdays == 0)
            return std::nullopt;
        const DateTime today = DatePart(FromMilliseconds(nowMs));
        for (int ahead = 0; ahead <= 7; ++ahead) {
            const DateTime day = today + ahead;
            if (!ListsWeekday(weekdays, day))
                continue;
            const std::int64_t at = ToMilliseconds(day) + timeMs;
            if (at / 1000 < nowMs / 1000)
                continue;
            return Candidate{at, row, false, FromMilliseconds(at)};
        }
    }
    return std::nullopt;
}

bool Active(const std::string& flag)
{
    if (flag.size() == 1 && (flag[0] == '1' || flag[0] == '0'))
        return flag[0] == '1';
    return TryStrToBool(flag).value_or(false);
}

std::optional<Candidate> Winner(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                                CellValueCache& cache)
{
    cache.UseFormat(format);
    const std::int64_t nowMs = ToMilliseconds(now);
    std::optional<Candidate> best;
    for (int row = 1; row < table.RowCount(); ++row) {
        // A clock whose flag does not read is the tick's to tell of.
        if (!Active(table.Cell(ActiveFlag, row)))
            continue;
        auto candidate = NextFiring(table, row, nowMs, cache);
        if (candidate && (!best || candidate->at < best->at))
            best = candidate;
    }
    return best;
}

std::string ClockText(const std::string& name, bool counter, DateTime value, const RegionalFormat& format)
{
    if (counter)
        return name + " in " + TimeText(value, format);
    return name + " at " + DateTimeText(value, format);
}

constexpr const char* kTitle = "Quorvane";

} // namespace

std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                                         CellValueCache& cache)
{
    const std::optional<Candidate> best = Winner(table, now, format, cache);
    if (!best)
        return std::nullopt;
    return ClockText(table.Cell(OperationName, best->row), best->counter, best->value, format);
}

std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format)
{
    CellValueCache cache;
    return NextClockText(table, now, format, cache);
}

std::string TrayToolTip(const ScheduleTable& table, DateTime now, const RegionalFormat& format, CellValueCache& cache)
{
    std::string tip = kTitle;
    if (const auto next = NextClockText(table, now, format, cache))
        tip += "\n" + *next;
    return tip;
}

std::string TrayToolTip(const ScheduleTable& table, DateTime now, const RegionalFormat& format)
{
    CellValueCache cache;
    return TrayToolTip(table, now, format, cache);
}

bool TrayToolTipKeeper::Update(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                               CellValueCache& cache)
{
    const std::optional<Candidate> best = Winner(table, now, format, cache);
    if (!best)
        return UpdateToTitle();
    const std::string& name = table.Cell(OperationName, best->row);
    if (hasWinner_ && counter_ == best->counter && value_ == best->value && name_ == name && format_ == format)
        return false;
    hasWinner_ = true;
    name_ = name;
    counter_ = best->counter;
    value_ = best->value;
    format_ = format;
    return SetText(std::string(kTitle) + "\n" + ClockText(name, best->counter, best->value, format));
}

bool TrayToolTipKeeper::UpdateToTitle()
{
    hasWinner_ = false;
    return SetText(kTitle);
}

bool TrayToolTipKeeper::SetText(std::string text)
{
    if (text == text_)
        return false;
    text_ = std::move(text);
    return true;
}

} // namespace quorvane
