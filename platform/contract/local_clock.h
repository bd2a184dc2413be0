#pragma once

#include <cstdint>

#include "platform/contract/date_time.h"

namespace quorvane {

// The computer's local date and time, to the millisecond.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() = 0;

    // How long the computer has been suspended (asleep or hibernated) since
    // it started, in milliseconds: it grows while the computer is suspended
    // and stands still, give or take the system timer's step, while it
    // runs. 0 where the system does not tell.
    virtual std::int64_t SuspendedMilliseconds() { return 0; }

    // How far daylight saving time sets the local clock ahead of the zone's
    // standard time at the moment Now() last gave, in seconds (asked right
    // after it); 0 where the system does not tell. Only its changes count:
    // it changes when the clocks go forward or back, and where the system
    // allows, not when a zone is chosen while the program runs (it then
    // stays where it stood, and may be other than 0 outside summer time).
    virtual std::int64_t DaylightSavingSeconds() { return 0; }
};

} // namespace quorvane
