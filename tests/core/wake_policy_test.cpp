/*
 * Tests how the scheduler decides whether it needs a timer and when that timer fires.
 * AnyArmedClock walks a ScheduleTable's rows for a clock of a known kind whose active flag is on.
 * NextTickDelay and TickTimerRestart place ticks 10 ms after whole seconds. ArmingWatch follows
 * the table's change notices and must agree with a walk after every kind of edit, including
 * removals that shift later rows.
 */
#include "core/wake_policy.h"

#include <functional>
#include <gtest/gtest.h>

#include "core/clock_kind.h"

namespace quorvane {
namespace {

TEST(WakePolicy, OnlyAnActiveClockArmsTheTick)
{
    const struct {
        const char* name;
        // Kind codes must match whole: "14" arms, but "141", "1" and " 14" do not, and "15" is no
        // known kind.
        const char* kind;
        // Only "0" and "false" read as off in these cases; "yes" is no flag, yet it counts as on.
        const char* active;
        bool armed;
    } cases[] = {
        {"active counter", "14", "1", true},
        {"inactive once", "11", "0", false},
        {"inactive, as text", "11", "false", false},
        {"active idle", "12", "1", true},
        {"active battery", "13", "1", true},
        {"an unknown kind is inert", "15", "1", false},
        {"a code that only begins as one", "141", "1", false},
        {"half a code", "1", "1", false},
        {"a code with a blank", " 14", "1", false},
        {"a flag that is no flag is told", "11", "yes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table holds one blank row that arms nothing; row 1 is then filled in as inactive
        // so that only row 2's flag decides, once AppendBlankRow has made room for row 2.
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
        // Milliseconds to the next tick, 10 ms past the next whole second: from 5,999 that is
        // 6,010, 11 ms away; with a minimum of 1,000 the tick moves a second on, to 7,010, 1,011
        // ms away. Nothing armed gives no tick.
        std::optional<int> delay;
    } cases[] = {
        {false, 5'000, 0, std::nullopt}, {true, 5'000, 0, 1010},    {true, 5'010, 0, 1000}, {true, 5'999, 0, 11},
        {true, 5'999, 1000, 1011},       {true, 5'300, 1000, 1710},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        // The last argument is the offset into each second, as the expected delays show.
        EXPECT_EQ(NextTickDelay(c.armed, c.now, c.minimum, 10), c.delay);
    }
}

// The timer repeats each second once on time and is started again only
// when it lands off the point it keeps to (10 ms into a second, 10 either side).
TEST(WakePolicy, TheRepeatingTimerIsStartedAgainOnlyWhenOffTheSeconds)
{
    const struct {
        const char* name;
        std::int64_t firedAt;
        int interval;
        // The delay to start the timer with, or none to leave it repeating: 7,021 is 11 ms off
        // 7,010, so it waits 989 ms for 8,010; 7,012 is on the point but came from a longer first
        // wait, so it is started again with a plain second.
        std::optional<int> restart;
    } cases[] = {
        {"on time", 7'010, 1000, std::nullopt},
        {"a little late", 7'020, 1000, std::nullopt},
        {"a little early, still in its second", 7'000, 1000, std::nullopt},
        {"the first firing, after the wait for a boundary", 7'012, 1730, 1000},
        {"late: waits for the next boundary", 7'021, 1000, 989},
        {"far late", 7'600, 1000, 410},
        {"early, before the boundary (clock stepped on)", 6'995, 1000, 15},
        {"stepped back by minutes", 2'000'400, 1000, 610},
        {"before 1970", -1'990, 1000, std::nullopt},
        {"before 1970, off", -1'500, 1000, 510},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two arguments are the offset and the tolerance; times before 1970 keep the same
        // points, so -1,990 is on time and -1,500 waits 510 ms for -990.
        EXPECT_EQ(TickTimerRestart(c.firedAt, c.interval, 10, 10), c.restart);
    }
}

TEST(WakePolicy, TheWatchHearsOfWhatCanArmAClock)
{
    ScheduleTable table;
    int heard = 0;
    // The callback counts notices: edits to the occurrence or the trigger value send none, while
    // the kind, the flag, an added row and a load each send one.
    ArmingWatch watch(table, [&] { ++heard; });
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
}

// The count kept from the change notices answers as a walk over the rows
// would, after every kind of change.
TEST(WakePolicy, TheWatchCountsArmedClocksAsAWalkWould)
{
    // Builds one data row with an occurrence, a kind code and an active flag.
    auto clock = [](const char* kind, const char* active) {
        RowCells cells;
        cells[Occurrence] = "x";
        cells[KindCode] = kind;
        cells[ActiveFlag] = active;
        return cells;
    };
    ScheduleTable table;
    // Loaded before the watch exists, so its first count must come from the rows already present,
    // where row 2 is the one armed clock.
    table.ReplaceDataRows({clock("11", "0"), clock("14", "1"), clock("12", "0")});
    ArmingWatch watch(table, [] {});
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"as loaded before watching", [] {}},
        {"the active clock made inactive", [&] { table.SetCell(ActiveFlag, 2, "0"); }},
        {"a flag that is no flag", [&] { table.SetCell(ActiveFlag, 1, "maybe"); }},
        {"flag read as text", [&] { table.SetCell(ActiveFlag, 1, "False"); }},
        {"an idle clock made active", [&] { table.SetCell(ActiveFlag, 3, "1"); }},
        {"its kind unknown", [&] { table.SetCell(KindCode, 3, "15"); }},
        {"its kind known again", [&] { table.SetCell(KindCode, 3, "13"); }},
        {"a row before it removed", [&] { table.RemoveClockRow(1); }},
        {"a blank row added", [&] { table.AppendBlankRow(); }},
        {"the new row filled in",
         [&] {
             // After row 1 was removed and a blank row appended, row 3 is that blank row; each
             // removal shifts the later rows up by one, and the watch must follow the shift.
             table.SetCell(KindCode, 3, "11");
             table.SetCell(ActiveFlag, 3, "1");
         }},
        {"the armed row removed", [&] { table.RemoveClockRow(2); }},
        {"the other armed row removed", [&] { table.RemoveClockRow(2); }},
        {"the header row written",
         [&] {
             // Row 0 is the header row; writing a known kind and an on flag there must change the
             // watch's answer only as it changes the walk's.
             table.SetCell(KindCode, 0, "14");
             table.SetCell(ActiveFlag, 0, "1");
         }},
        {"the only clock removed, a blank row left", [&] { table.RemoveClockRow(1); }},
        {"loaded",
         [&] {
             // A load replaces every row; "yes" in the second row is again a flag that counts as
             // on.
             table.ReplaceDataRows({clock("13", "1"), clock("12", "yes")});
         }},
        {"cleared", [&] { table.Clear(); }},
        {"a new table", [&] { table.Reset(); }},
    };
    for (const auto& step : steps) {
        step.change();
        // Each step is checked against a fresh walk rather than a fixed answer, so a miscounted
        // notice shows at the step that caused it.
        EXPECT_EQ(watch.AnyArmed(), AnyArmedClock(table)) << step.what;
    }
    // The answer did change along the way.
    table.ReplaceDataRows({clock("13", "1")});
    EXPECT_TRUE(watch.AnyArmed());
}

} // namespace
} // namespace quorvane
