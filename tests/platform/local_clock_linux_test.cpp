#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/linux_backends.h"

namespace quorvane {
namespace {

// Sets TZ for the test and puts the old value back.
class ZoneScope {
public:
    ZoneScope()
    {
        if (const char* tz = std::getenv("TZ"))
            old_ = tz;
    }
    ~ZoneScope()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// A running program follows a change of the time zone without a restart.
// Zones in POSIX form need no time-zone database.
TEST(LocalClockLinux, FollowsAChangeOfTheZoneWithinASecond)
{
    ZoneScope scope;
    setenv("TZ", "UTC0", 1);
    tzset();
    auto clock = linux_backend::CreateLocalClock();
    const DateTime before = clock->Now();
    setenv("TZ", "JST-9", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const double hours = (clock->Now() - before) * 24;
    EXPECT_NEAR(hours, 9.0, 0.05);
}

} // namespace
} // namespace quorvane
