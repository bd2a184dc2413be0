#include "core/clock_gone_watch.h"

#include <utility>

namespace quorvane {

ClockGoneWatch::ClockGoneWatch(ScheduleTable& table, RowId id, std::function<void()> gone)
    : table_(table), id_(id), gone_(std::move(gone))
{
    table_.AddObserver(this);
}

ClockGoneWatch::~ClockGoneWatch() { table_.RemoveObserver(this); }

void ClockGoneWatch::Check()
{
    if (!gone_)
        return;
    const std::optional<int> row = table_.RowOfId(id_);
    if (row && table_.IsClock(*row))
        return;
    // Told once: the callback may change the table again.
    std::exchange(gone_, nullptr)();
}

} // namespace quorvane
