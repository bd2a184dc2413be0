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
    // after it): 0 outside it, and where the system does not tell. It
    // changes when the clocks go forward or back, and only then: a zone
    // chosen while the program runs keeps it where it stood.
    virtual std::int64_t DaylightSavingSeconds() { return 0; }
};

} // namespace quorvane
