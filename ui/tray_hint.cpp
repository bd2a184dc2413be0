/*
 * Builds the tray tooltip from the schedule's next firing clock: FirstFiring picks the winner and
 * ClockText words it as a moment or, for a counter, as time left. TrayToolTipKeeper remembers the
 * last winner and format, so an Update made every tick builds text only when something it shows
 * may have changed, and SetText compares the whole string as the final check.
 */
#include "ui/tray_hint.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/date_time_text.h"
#include "core/date_time_values.h"

namespace quorvane {
namespace {

// A counter's time left in whole minutes, rounded up ("1 h 30 min"): a
// tooltip that changed every second would be sent to a StatusNotifier
// panel (or the Windows shell) every second, waking it for nothing.
std::string MinutesLeftText(DateTime span)
{
    // Negative spans count as zero; whole seconds round up to minutes, e.g. 61 500 ms is 61 s, and
    // (61 + 59) / 60 gives 2.
    const std::int64_t minutes = (std::max<std::int64_t>(ToMilliseconds(span), 0) / 1000 + 59) / 60;
    const std::string hours = std::to_string(minutes / 60) + " h";
    const std::string rest = std::to_string(minutes % 60) + " min";
    // Under an hour only minutes ("45 min"); whole hours drop the minutes ("2 h"); otherwise both,
    // e.g. 90 gives "1 h 30 min".
    return minutes < 60 ? rest : minutes % 60 == 0 ? hours : hours + " " + rest;
}

std::string ClockText(const std::string& name, bool counter, DateTime value, const RegionalFormat& format)
{
    if (counter)
        return name + " in " + MinutesLeftText(value);
    return name + " at " + DateTimeText(value, format);
}

constexpr const char* kTitle = "Quorvane";

} // namespace

std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                                         CellValueCache& cache)
{
    const std::optional<NextFiring> best = FirstFiring(table, now, format, cache);
    if (!best)
        return std::nullopt;
    return ClockText(table.Cell(OperationName, best->row), best->counter, best->value, format);
}

std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format)
{
    // Overloads without a cache make a fresh one for each call, so nothing parsed is shared with
    // the tick.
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
    return Update(table, FirstFiring(table, now, format, cache), format);
}

bool TrayToolTipKeeper::Update(const ScheduleTable& table, const std::optional<NextFiring>& best,
                               const RegionalFormat& format)
{
    if (!best)
        return UpdateToTitle();
    const std::string& name = table.Cell(OperationName, best->row);
    // Same winner, kind, value and format: no text is built. A counter's value is its span and so
    // usually differs each tick; the text is then rebuilt, and minute rounding lets SetText report
    // most of those as unchanged.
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
    // Forgetting the winner makes the next Update with a clock rebuild its text even if that clock
    // is unchanged.
    hasWinner_ = false;
    return SetText(kTitle);
}

bool TrayToolTipKeeper::SetText(std::string text)
{
    // False for identical text, so true always means Text() now differs from what it was.
    if (text == text_)
        return false;
    text_ = std::move(text);
    return true;
}

} // namespace quorvane
