#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/schedule_table.h"
#include "platform/contract/date_time.h"
#include "platform/contract/message_boxes.h"
#include "platform/contract/power_control.h"
#include "platform/contract/power_status.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// The readings of one moment that a tick works with.
struct TickReadings {
    DateTime now = 0;                             // local date and time
    std::optional<std::int32_t> idleMilliseconds; // none when it cannot be read
    std::optional<PowerStatus> powerStatus;       // none when the query fails
    bool warningsOn = false;                      // the "Warning" setting
    RegionalFormat format;                        // for the cells' texts
};

// What the tick needs besides the table.
struct SchedulerServices {
    PowerControl* power = nullptr;
    MessageBoxes* boxes = nullptr;
    // Takes the readings afresh; called once at the start of every tick.
    std::function<TickReadings()> read;
    // Saves the whole table; throws AppError when the save fails.
    std::function<void()> save;
    // Called at most once per run: an active idle clock exists but the idle
    // time cannot be read, so the user must be told it will not fire.
    std::function<void()> idleTimeUnavailable;
    // Tells the user of a clock that cannot be read (a cell that does not
    // convert), once per clock, or once per run that the readings failed;
    // such a clock is passed by until it is mended. May be empty.
    std::function<void(const std::string& message)> notice;
};

// The once-a-second scheduler: warns, counts counters down, fires clocks.
class Scheduler {
public:
    Scheduler(ScheduleTable& table, SchedulerServices services);

    // One tick. Warning boxes are modal, so further ticks may run inside
    // this call; each resumes safely against the table as it then stands.
    void TimerAlarmTimer();

private:
    struct Tick;
    struct Resume;

    int Visit(int row, Tick& tick);
    int VisitSpecificTime(int row, Tick& tick);
    int VisitIdleTime(int row, Tick& tick);
    int VisitBattery(int row, Tick& tick);
    int VisitCounter(int row, Tick& tick);
    Resume Warn(int row, std::string_view kind, std::string_view ending);
    int FireAndRemove(int row);
    void Execute(int row);
    void SetFlag(int row, const char* value);
    int FirstRowAfter(RowId id) const;
    void TellOnce(Tick& tick);

    ScheduleTable& table_;
    SchedulerServices services_;
    // What the user has been told; nothing here decides when a clock runs.
    bool toldIdleUnavailable_ = false;
    bool toldReadFailure_ = false;
    std::unordered_set<RowId> toldUnreadable_;
};

} // namespace quorvane
