#pragma once

#include <array>
#include <string>

#include "core/schedule_table.h"
#include "platform/contract/date_time.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// The battery editor's and the command line's refusal of a level that is no
// whole number from 1 to 99.
inline constexpr const char* kBatteryPercentRangeText = "Battery percentage must be a whole number from 1 to 99.";

// A clock asked for without a window: the same row an editor writes.
struct ClockRequest {
    enum class Kind { Counter, Once, Daily, IdleTime, Battery };
    Kind kind = Kind::Counter;
    std::string operation;      // "Shutdown", "Restart", "Log off", "Lock" or "Hibernate"
    DateTime value = 0;         // span (counter, idle time), date and time (once), time of day (daily)
    std::array<bool, 7> days{}; // daily: Monday to Sunday
    int percent = 0;            // battery
    std::string comment;
};

struct CommandAnswer {
    int exitCode = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

// Checks the request as the editor of its kind does and, when it passes,
// writes the clock into the blank row or a new last row. A refusal carries
// the editor's message and leaves the table as it was.
CommandAnswer AddRequestedClock(ScheduleTable& table, const ClockRequest& request, const RegionalFormat& format,
                                DateTime now, bool hibernateAllowed);

// One line per clock: its number, occurrence, schedule (a counter's time
// left or an idle span as HH:MM:SS, whatever the format), operation, comment
// and whether it is active.
std::string ListClocks(const ScheduleTable& table, const RegionalFormat& format);

// Removes clock number `number` (1 for the first data row), telling it as
// --list does.
CommandAnswer RemoveClockNumber(ScheduleTable& table, int number, const RegionalFormat& format);

} // namespace quorvane
