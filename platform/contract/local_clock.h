#pragma once

#include "platform/contract/date_time.h"

namespace quorvane {

// The computer's local date and time, to the millisecond.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() = 0;
};

} // namespace quorvane
