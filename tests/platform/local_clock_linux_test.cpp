#include "platform/linux/local_clock_linux.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/linux_backends.h"
#include "tests/platform/event_wait.h"
#include "tests/support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteBytes;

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

// How far daylight saving time sets the clocks ahead. The rule ",0/0,J365/25"
// keeps daylight saving time all year, so the answer does not hang on the day.
TEST(LocalClockLinux, TellsHowFarDaylightSavingTimeSetsTheClocksAhead)
{
    ZoneScope scope;
    const struct {
        const char* zone;
        std::int64_t seconds;
    } cases[] = {
        {"UTC0", 0},
        {"JST-9", 0},
        {"EST5EDT,0/0,J365/25", 3600},
        {"LHST-10:30LHDT-11,0/0,J365/25", 1800},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        auto clock = linux_backend::CreateLocalClock();
        clock->Now();
        EXPECT_EQ(clock->DaylightSavingSeconds(), c.seconds) << c.zone;
    }
}

// A zone chosen while the program runs moves the local time, but is no
// change of the clocks for daylight saving time: clocks in the hour it skips
// must not count as due (they are missed, as for any clock set forward).
TEST(LocalClockLinux, AZoneChosenAnewIsNoChangeForDaylightSavingTime)
{
    ZoneScope scope;
    setenv("TZ", "UTC0", 1);
    auto clock = linux_backend::CreateLocalClock();
    clock->Now();
    setenv("TZ", "EST5EDT,0/0,J365/25", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    clock->Now();
    EXPECT_EQ(clock->DaylightSavingSeconds(), 0);
}

// Without TZ the zone file decides: it is loaded again when it, or the file
// it links to, changes in any way, and never else, however many seconds go by.
TEST(LocalClockLinux, LoadsTheZoneFileAgainOnlyWhenItChanges)
{
    ZoneScope scope;
    unsetenv("TZ");
    TempFolder root;
    const fs::path etc = root.Path() / "etc", zones = root.Path() / "zones", link = etc / "localtime";
    fs::create_directories(etc);
    fs::create_directories(zones);
    WriteBytes(zones / "A", "zone A");
    WriteBytes(zones / "B", "zone B");
    fs::create_symlink(zones / "A", link);
    int loads = 0;
    linux_backend::ZoneFollowingClock clock(link, [&] { ++loads; });
    clock.Now();
    ASSERT_EQ(loads, 1);

    struct Case {
        const char* change;
        std::function<void()> make;
        bool loads;
    };
    const Case cases[] = {
        {"another file of the folder", [&] { WriteBytes(etc / "hostname", "x"); }, false},
        {"another zone", [&] { WriteBytes(zones / "B", "zone B2"); }, false},
        {"the link replaced by a rename",
         [&] {
             fs::create_symlink(zones / "B", etc / "localtime.new");
             fs::rename(etc / "localtime.new", link);
         },
         true},
        {"the linked zone rewritten in place", [&] { WriteBytes(zones / "B", "zone B3"); }, true},
        {"the linked zone replaced by a rename",
         [&] {
             WriteBytes(zones / "B.new", "zone B4");
             fs::rename(zones / "B.new", zones / "B");
         },
         true},
        {"the zone linked before", [&] { WriteBytes(zones / "A", "zone A2"); }, false},
        {"the link removed", [&] { fs::remove(link); }, true},
        {"the link made again", [&] { fs::create_symlink(zones / "A", link); }, true},
        {"the zone file made a plain file", [&] { fs::remove(link), WriteBytes(link, "zone C"); }, true},
        {"the folder replaced",
         [&] {
             fs::rename(etc, root.Path() / "etc.old");
             fs::create_directories(etc);
             fs::create_symlink(zones / "A", link);
         },
         true},
        {"the old folder's zone file", [&] { WriteBytes(root.Path() / "etc.old" / "localtime", "zone C2"); }, false},
        {"the link in the new folder replaced",
         [&] {
             fs::create_symlink(zones / "B", etc / "localtime.new");
             fs::rename(etc / "localtime.new", link);
         },
         true},
    };
    for (const Case& c : cases) {
        const int before = loads;
        c.make();
        testing::RunEventsFor(30);
        clock.Now();
        clock.Now();
        EXPECT_EQ(loads - before, c.loads ? 1 : 0) << c.change;
    }
}

// The time asleep stands still while the computer runs: counted as running
// time, every late tick would look like a sleep.
TEST(LocalClockLinux, TimeAsleepStandsStillWhileTheComputerRuns)
{
    auto clock = linux_backend::CreateLocalClock();
    const std::int64_t before = clock->SuspendedMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::int64_t after = clock->SuspendedMilliseconds();
    EXPECT_GE(before, 0);
    EXPECT_LT(after - before, 50) << "this test's machine was not suspended during the wait";
    EXPECT_GE(after, before);
}

} // namespace
} // namespace quorvane
