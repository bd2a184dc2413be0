#pragma once

#include <functional>

#include "core/schedule_table.h"

namespace quorvane {

// Tells once, while it lives, that a clock has left the table: fired,
// removed, or the table reset. A question about that clock (delete it?)
// has then lost its matter.
class ClockGoneWatch : private TableObserver {
public:
    ClockGoneWatch(ScheduleTable& table, RowId id, std::function<void()> gone);
    ~ClockGoneWatch() override;
    ClockGoneWatch(const ClockGoneWatch&) = delete;
    ClockGoneWatch& operator=(const ClockGoneWatch&) = delete;

private:
    void EndReset() override { Check(); }
    void EndRemoveRows() override { Check(); }
    void Check();

    ScheduleTable& table_;
    RowId id_;
    std::function<void()> gone_;
};

} // namespace quorvane
