#include "core/wake_policy.h"

#include <gtest/gtest.h>

#include "core/clock_kind.h"

namespace quorvane {
namespace {

TEST(WakePolicy, OnlyAnActiveClockArmsTheTick)
{
    const struct {
        const char* name;
        const char* kind;
        const char* active;
        bool armed;
    } cases[] = {
        {"active counter", "14", "1", true},
        {"inactive once", "11", "0", false},
        {"inactive, as text", "11", "false", false},
        {"active idle", "12", "1", true},
        {"active battery", "13", "1", true},
        {"an unknown kind is inert", "15", "1", false},
        {"a flag that is no flag is told", "11", "yes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleTable table;
        EXPECT_FALSE(AnyArmedClock(table)) << "the blank row";
        table.SetCell(Occurrence, 1, "x");
        table.SetCell(KindCode, 1, c.kind);
        table.SetCell(ActiveFlag, 1, "0");
        table.AppendBlankRow();
        table.SetCell(Occurrence, 2, "x");
        table.SetCell(KindCode, 2, c.kind);
        table.SetCell(ActiveFlag, 2, c.active);
        EXPECT_EQ(AnyArmedClock(table), c.armed);
    }
}

TEST(WakePolicy, TicksFollowTheSecondsAndNothingWakesWhenNothingIsArmed)
{
    const struct {
        bool armed;
        std::int64_t now;
        int minimum;
        std::optional<int> delay;
    } cases[] = {
        {false, 5'000, 0, std::nullopt}, {true, 5'000, 0, 1010},    {true, 5'010, 0, 1000}, {true, 5'999, 0, 11},
        {true, 5'999, 1000, 1011},       {true, 5'300, 1000, 1710},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(NextTickDelay(c.armed, c.now, c.minimum, 10), c.delay);
    }
}

TEST(WakePolicy, TheWatchHearsOfWhatCanArmAClock)
{
    ScheduleTable table;
    int heard = 0;
    ArmingWatch watch([&] { ++heard; });
    table.AddObserver(&watch);
    table.SetCell(Occurrence, 1, "Count timer");
    table.SetCell(TriggerValue, 1, "00:10:00");
    EXPECT_EQ(heard, 0) << "a counter's remaining time";
    table.SetCell(KindCode, 1, "14");
    table.SetCell(ActiveFlag, 1, "1");
    EXPECT_EQ(heard, 2);
    table.RowToWrite(true);
    EXPECT_EQ(heard, 3) << "a row added";
    table.ReplaceDataRows({});
    EXPECT_EQ(heard, 4) << "a file loaded";
    table.RemoveObserver(&watch);
}

} // namespace
} // namespace quorvane
