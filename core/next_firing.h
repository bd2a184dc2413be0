#pragma once

#include <cstdint>
#include <optional>

#include "core/cell_value_cache.h"
#include "core/schedule_table.h"
#include "platform/contract/date_time.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// When a clock fires next by the clock alone.
struct NextFiring {
    std::int64_t at = 0; // milliseconds
    int row = 0;
    bool counter = false;
    DateTime value = 0; // a counter's time left, else the moment
};

// The next firing of an active clock from its converted cells: a once
// clock's moment, a daily clock's time of day and weekdays (bit 0 Monday),
// a counter's time left.
std::optional<NextFiring> OnceFiring(int row, DateTime moment, std::int64_t nowMs);
std::optional<NextFiring> DailyFiring(int row, DateTime timeOfDay, std::uint8_t weekdays, std::int64_t nowMs);
NextFiring CounterFiring(int row, DateTime left, std::int64_t nowMs);

// The row's next firing at `nowMs`, its whole present second counting as to
// come: for an active once, daily or counter clock whose cells convert;
// none for any other row (idle and battery clocks cannot be foreseen, a
// clock whose flag does not read is the tick's to tell of).
std::optional<NextFiring> NextFiringOf(const ScheduleTable& table, int row, std::int64_t nowMs, CellValueCache& cache);

// Keeps the earlier of the two; of firings offered in row order, the first
// of the earliest.
inline void KeepEarliest(std::optional<NextFiring>& best, const std::optional<NextFiring>& candidate)
{
    if (candidate && (!best || candidate->at < best->at))
        best = candidate;
}

// The first row's firing of the earliest over the whole table.
std::optional<NextFiring> FirstFiring(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                                      CellValueCache& cache);

} // namespace quorvane
