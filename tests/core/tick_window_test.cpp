/*
 * Tests the pure functions that turn the seconds between one scheduler tick and the next into due
 * clocks. WindowOfTick builds a window from the last covered second, the current second, whether
 * the machine slept and how far daylight saving moved the clocks. JudgeOnceClock and
 * DailyDueSecond then read that window. As the expected values show, a window runs from just after
 * its first second through its second, so {99, 100} holds only second 100, and its flag marks a
 * long gap.
 */
#include "core/tick_window.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(TickWindow, FollowsTheSecondsSinceTheLastCoveredOne)
{
    // Each case starts from the last second already covered (none on the first tick) and the
    // current second; slept and clocksForward default to no sleep and no clock change.
    const struct {
        const char* name;
        std::optional<std::int64_t> covered;
        std::int64_t now;
        // Without sleep the flag rises only past sixty skipped seconds: 939 to 1000 skips 60 and
        // is not flagged, while 938 to 1000 skips 61 and is.
        TickWindow expected;
        // With sleep, any skipped second makes the gap long (989 to 1000), but a window that skips
        // none (999 to 1000) is still not flagged.
        bool slept = false;
        // The expected flags judge the gap as if these seconds were taken off it: 7199 to 10800
        // with 3600 skips nothing, while 7079 to 10800 leaves 120 skipped and is long.
        std::int64_t clocksForward = 0;
    } cases[] = {
        {"first tick", std::nullopt, 1000, {999, 1000, false}},
        {"next second", 999, 1000, {999, 1000, false}},
        {"a late tick", 990, 1000, {990, 1000, false}},
        {"sixty seconds skipped", 939, 1000, {939, 1000, false}},
        {"sixty-one skipped", 938, 1000, {938, 1000, true}},
        {"a night asleep", 1000 - 8 * 3600, 1000, {1000 - 8 * 3600, 1000, true}},
        {"the same second again", 1000, 1000, {1000, 1000, false}},
        {"clock set back", 1002, 1000, {999, 1000, false}},
        {"ten seconds asleep", 989, 1000, {989, 1000, true}, true},
        {"asleep within the second", 999, 1000, {999, 1000, false}, true},
        // 01:59:59 to 03:00:00 on the night daylight saving time begins.
        {"clocks forward an hour", 7199, 10800, {7199, 10800, false}, false, 3600},
        {"clocks forward half an hour", 7199, 9000, {7199, 9000, false}, false, 1800},
        {"clocks forward, a minute late", 7139, 10800, {7139, 10800, false}, false, 3600},
        {"clocks forward, stopped for two", 7079, 10800, {7079, 10800, true}, false, 3600},
        {"clocks forward, asleep", 7189, 10800, {7189, 10800, true}, true, 3600},
        {"clocks back an hour", 10799, 7200, {7199, 7200, false}, false, -3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A covered second after now, as when the clock was set back, yields the same window as a
        // first tick: one second long, ending at now.
        EXPECT_EQ(WindowOfTick(c.covered, c.now, c.slept, c.clocksForward), c.expected);
    }
}

TEST(TickWindow, OnceClockFiresOnTimeOrInAShortGapAndIsMissedInALongOne)
{
    // Windows of one second, of ten seconds, of a long gap after sleep, and an empty one whose two
    // ends are equal.
    const TickWindow normal{99, 100, false}, late{90, 100, false}, asleep{10, 100, true}, empty{100, 100, false};
    const struct {
        std::int64_t target;
        TickWindow window;
        OnceVerdict expected;
    } cases[] = {
        {100, normal, OnceVerdict::Fire},  {99, normal, OnceVerdict::Wait},  {101, normal, OnceVerdict::Wait},
        {91, late, OnceVerdict::Fire},     {90, late, OnceVerdict::Wait},    {11, asleep, OnceVerdict::Missed},
        {99, asleep, OnceVerdict::Missed}, {100, asleep, OnceVerdict::Fire}, {10, asleep, OnceVerdict::Wait},
        {100, empty, OnceVerdict::Wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A target inside the window fires; in a long gap only the window's last second fires and
        // earlier ones in it are missed; a target outside the window, or any target in an empty
        // window, waits.
        EXPECT_EQ(JudgeOnceClock(c.target, c.window), c.expected);
    }
}

TEST(TickWindow, DailyClockFallsDueInItsSecondOrALateTickButIsNotMadeUp)
{
    // Whole days since the epoch, so each expected second is this value plus a time of day, or
    // minus seconds for yesterday.
    constexpr std::int64_t day = 86'400LL * 46'000; // a midnight
    const struct {
        const char* name;
        std::int64_t timeOfDay;
        TickWindow window;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"its second", 36'000, {day + 35'999, day + 36'000, false}, day + 36'000},
        {"not yet", 36'001, {day + 35'999, day + 36'000, false}, std::nullopt},
        {"skipped by a late tick", 35'990, {day + 35'980, day + 36'000, false}, day + 35'990},
        {"skipped by a long gap", 30'000, {day, day + 36'000, true}, std::nullopt},
        {"its second after a long gap", 36'000, {day, day + 36'000, true}, day + 36'000},
        {"yesterday's, just before midnight", 86'399, {day - 3, day + 2, false}, day - 1},
        {"an empty window", 36'000, {day + 36'000, day + 36'000, false}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A late tick's window takes in the time of day it passed over (35,990 between 35,980 and
        // 36,000), a long gap does not make it up, and a window across midnight maps 86,399 to the
        // second before this midnight.
        EXPECT_EQ(DailyDueSecond(c.timeOfDay, c.window), c.expected);
    }
}

} // namespace
} // namespace quorvane
