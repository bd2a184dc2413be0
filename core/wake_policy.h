#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/schedule_table.h"

namespace quorvane {

// Whether the table holds a clock that the tick has anything to do for: an
// active clock of a known kind, or one whose ActiveFlag does not read as a
// flag (the tick tells the user of it). Without one the program sleeps.
bool AnyArmedClock(const ScheduleTable& table);

// How long to wait for the next tick: none when nothing is armed; else just
// after the next boundary of a wall-clock second (`offsetMs` into it), and
// not sooner than `minimumDelayMs`, so that ticks follow the seconds.
std::optional<int> NextTickDelay(bool armed, std::int64_t epochMilliseconds, int minimumDelayMs, int offsetMs);

// Calls `changed` whenever the table may have gained an armed clock: rows
// added or loaded, a kind or an active flag written.
class ArmingWatch : public TableObserver {
public:
    explicit ArmingWatch(std::function<void()> changed) : changed_(std::move(changed)) {}
    void EndReset() override { changed_(); }
    void EndInsertRows() override { changed_(); }
    void CellChanged(int column, int /*row*/) override
    {
        if (column == KindCode || column == ActiveFlag)
            changed_();
    }

private:
    std::function<void()> changed_;
};

} // namespace quorvane
