#include <chrono>
#include <ctime>

#include "core/date_time_values.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

class SystemLocalClock : public LocalClock {
public:
    DateTime Now() override
    {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        // localtime_r keeps the zone it first read. tzset() reads TZ again,
        // and without TZ looks at /etc/localtime's identity (one stat) and
        // loads it again only when it was replaced: so the zone follows a
        // change within a second, at the cost of a stat per second.
        // Within that second the local time is the one worked out already.
        if (seconds != zoneCheckedAt_) {
            zoneCheckedAt_ = seconds;
            tzset();
            std::tm local{};
            localtime_r(&seconds, &local);
            parts_.year = local.tm_year + 1900;
            parts_.month = local.tm_mon + 1;
            parts_.day = local.tm_mday;
            parts_.hour = local.tm_hour;
            parts_.minute = local.tm_min;
            parts_.second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second
        }
        const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        DateTimeParts p = parts_;
        p.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
        return EncodeDateTime(p);
    }

private:
    std::time_t zoneCheckedAt_ = -1;
    DateTimeParts parts_;
};

} // namespace

std::unique_ptr<LocalClock> CreateLocalClock() { return std::make_unique<SystemLocalClock>(); }

} // namespace quorvane::linux_backend
