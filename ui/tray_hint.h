#pragma once

#include <optional>
#include <string>

#include "core/cell_value_cache.h"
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

} // namespace quorvane
