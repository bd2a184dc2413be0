#pragma once

#include <optional>
#include <string>

#include "core/cell_value_cache.h"
#include "core/next_firing.h"
#include "core/schedule_table.h"
#include "platform/contract/date_time.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// The active clock that fires next by the clock alone (once, daily,
// counter), as "<operation> at <date and time>" or, for a counter,
// "<operation> in <time left>". Idle and battery clocks cannot be foreseen.
// Rows whose cells do not convert are passed by. `cache` holds the values
// that the tick has parsed already.
std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                                         CellValueCache& cache);
std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format);

// The tray icon's tooltip: "Quorvane", and under it the next clock if any.
std::string TrayToolTip(const ScheduleTable& table, DateTime now, const RegionalFormat& format, CellValueCache& cache);
std::string TrayToolTip(const ScheduleTable& table, DateTime now, const RegionalFormat& format);

// The tooltip kept from one second to the next: the clocks are looked at
// every time, but the text is written again only when the winning clock's
// name, kind, moment or time left, or the format, differ from the last.
class TrayToolTipKeeper {
public:
    // True when the text differs from the one given by the call before.
    bool Update(const ScheduleTable& table, DateTime now, const RegionalFormat& format, CellValueCache& cache);
    // The same with the clock that fires next already found (FirstFiring)
    // over the table as it stands.
    bool Update(const ScheduleTable& table, const std::optional<NextFiring>& next, const RegionalFormat& format);
    // The tooltip without a clock, for when the clocks cannot be looked at.
    bool UpdateToTitle();
    const std::string& Text() const { return text_; }

private:
    bool SetText(std::string text);

    std::string text_ = "Quorvane";
    bool hasWinner_ = false;
    std::string name_;
    bool counter_ = false;
    DateTime value_ = 0;
    RegionalFormat format_;
};

} // namespace quorvane
