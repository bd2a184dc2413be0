#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/schedule_table.h"

namespace quorvane {

// Whether a row holds a clock that the tick has anything to do for: an
// active clock of a known kind, or one whose ActiveFlag does not read as a
// flag (the tick tells the user of it).
bool ArmsTheTick(const std::string& kind, const std::string& activeFlag);

// Whether any data row arms the tick. Without one the program sleeps.
bool AnyArmedClock(const ScheduleTable& table);

// How long to wait for the next tick: none when nothing is armed; else just
// after the next boundary of a wall-clock second (`offsetMs` into it), and
// not sooner than `minimumDelayMs`, so that ticks follow the seconds.
std::optional<int> NextTickDelay(bool armed, std::int64_t epochMilliseconds, int minimumDelayMs, int offsetMs);

// The tick's timer repeats every second once it fires `offsetMs` into a
// wall-clock second. Told when it fired and with which interval it runs,
// this gives the interval to start it again with, or none to leave it
// running: the interval of a second once it is on time (at most
// `toleranceMs` off, never before the boundary); the wait for the next
// boundary when the wall clock was stepped, the computer slept, the clock
// was slewed away or the firing came late.
std::optional<int> TickTimerRestart(std::int64_t epochMilliseconds, int intervalMs, int offsetMs, int toleranceMs);

// Counts the armed clocks as the table changes, so that whether any is
// armed is known without a walk; calls `changed` whenever the table may
// have gained one: rows added or loaded, a kind or an active flag written.
// Watches `table` while it lives.
class ArmingWatch : public TableObserver {
public:
    ArmingWatch(ScheduleTable& table, std::function<void()> changed);
    ~ArmingWatch() override;
    ArmingWatch(const ArmingWatch&) = delete;
    ArmingWatch& operator=(const ArmingWatch&) = delete;

    bool AnyArmed() const { return armedCount_ != 0; }

    void EndReset() override;
    void BeginInsertRows(int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int first, int last) override;
    void CellChanged(int column, int row) override;

private:
    void Recount();
    void Reread(int row);

    ScheduleTable& table_;
    std::function<void()> changed_;
    std::vector<bool> armed_; // by row; the header row never is
    int armedCount_ = 0;
    int insertFirst_ = 0, insertLast_ = -1;
};

} // namespace quorvane
