/*
 * Tests the tray tooltip, which reads "Quorvane" and, when some active clock can be foreseen, a
 * second line naming the operation that fires first. Each test fills a ScheduleTable through the
 * Clock helper and checks TrayToolTip, NextClockText or TrayToolTipKeeper against a fixed
 * Wednesday morning. Count timers are told as time left, and clocks with a date are told as a
 * moment. The keeper test changes the table step by step and checks that the kept text always
 * matches a fresh TrayToolTip call. It also checks that Update reports a change only when the text
 * differs.
 */
#include <functional>
#include <gtest/gtest.h>

#include "core/date_time_values.h"
#include "ui/tray_hint.h"

namespace quorvane::testing {
namespace {

// Builds one schedule row with only the cells the tooltip reads. The occurrence text gets the same
// centered-paragraph suffix a real row carries. Days defaults to empty and the active flag to "1".
RowCells Clock(const std::string& occurrence, std::string kind, const std::string& operation,
               const std::string& trigger, const std::string& days = "", const std::string& active = "1")
{
    RowCells cells;
    // The suffix keeps the occurrence cell shaped like real table content, so the tooltip code
    // must cope with it.
    cells[Occurrence] = occurrence + "<P align=\"center\"></P>";
    cells[KindCode] = std::move(kind);
    cells[ActiveFlag] = active;
    cells[OperationName] = operation;
    cells[TriggerValue] = trigger;
    cells[Days] = days;
    return cells;
}

// Every test measures against the same instant, the default regional format and an initially blank
// table.
class TrayHint : public ::testing::Test {
protected:
    // Wednesday, 16 December 2026, 10:00:00.
    DateTime now = EncodeDateTime({2026, 12, 16, 10, 0, 0, 0});
    RegionalFormat format;
    ScheduleTable table;
};

TEST_F(TrayHint, NamesTheClockThatFiresFirst)
{
    // At 10:00 the count timer fires at 11:30, the one-off at 12:00 and the daily clock at 10:30
    // on the next Monday or Friday. The idle-time row never shows in any expectation here.
    table.ReplaceDataRows({
        Clock("Once", "11", "Shutdown", "2026-12-16 12:00:00"),
        Clock("Count timer", "14", "Restart", "01:30:00"),
        Clock("Daily", "11", "Lock", "10:30:00", "Monday,Friday"),
        Clock("Idle time", "12", "Log off", "00:10:00"),
    });
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nRestart in 1 h 30 min");
    // Row indexes are 1-based data rows: row 2 is the count timer, now 3 h away, so the 12:00
    // one-off wins.
    table.SetCell(TriggerValue, 2, "03:00:00");
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nShutdown at 2026-12-16 12:00:00");
    table.SetCell(TriggerValue, 1, "2026-12-16 09:59:59"); // passed: never fires
    // With the one-off in the past, the count timer's 13:00 is the nearest moment left.
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nRestart in 3 h");
    table.SetCell(ActiveFlag, 2, "0");
    // With the counter inactive, only the daily clock remains, and its next day after Wednesday is
    // Friday the 18th.
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nLock at 2026-12-18 10:30:00") << "the next Friday";
}

TEST_F(TrayHint, DailyClockLaterTodayOrOnItsNextDay)
{
    table.ReplaceDataRows({Clock("Daily", "11", "Lock", "10:00:00", "Wednesday")});
    EXPECT_EQ(NextClockText(table, now, format), "Lock at 2026-12-16 10:00:00") << "its own second still counts";
    // Adding 1/86400, one second as a fraction of a day, moves past today's 10:00:00, so the next
    // Wednesday a week on is named.
    EXPECT_EQ(NextClockText(table, now + 1.0 / 86400, format), "Lock at 2026-12-23 10:00:00");
}

TEST_F(TrayHint, OnlyQuorvaneWithoutForeseeableClocks)
{
    // A fresh table holds only a blank row, which names no clock.
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane") << "the blank row";
    // Each row is unforeseeable for a different reason: a battery-percentage trigger, an
    // unparseable date, an unreadable active flag and an inactive clock.
    table.ReplaceDataRows({
        Clock("Battery percentage", "13", "Hibernate", "10"),
        Clock("Once", "11", "Shutdown", "not a date"),
        Clock("Count timer", "14", "Restart", "00:05:00", "", "maybe"),
        Clock("Once", "11", "Shutdown", "2026-12-17 10:00:00", "", "0"),
    });
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane");
}

// A counter's time left is told in whole minutes, rounded up, so that the
// tooltip changes once a minute, not every second.
TEST_F(TrayHint, CounterTimeLeftInWholeMinutes)
{
    // Rounding up makes 00:59:59 into 60 min, which is told as "1 h" with no minute part, and
    // 01:00:01 into 61 min, told as "1 h 1 min".
    const std::pair<const char*, const char*> cases[] = {
        {"00:00:01", "1 min"}, {"00:01:00", "1 min"},     {"00:01:01", "2 min"},
        {"00:59:59", "1 h"},   {"01:00:01", "1 h 1 min"}, {"23:59:00", "23 h 59 min"},
    };
    for (const auto& [left, told] : cases) {
        table.ReplaceDataRows({Clock("Count timer", "14", "Lock", left)});
        EXPECT_EQ(TrayToolTip(table, now, format), std::string("Quorvane\nLock in ") + told) << left;
    }
}

// The kept tooltip reuses what it wrote before; after every kind of change
// it must read as the tooltip worked out afresh.
TEST_F(TrayHint, KeptToolTipFollowsEveryChangeOfTheClocks)
{
    table.ReplaceDataRows({
        Clock("Once", "11", "Shutdown", "2026-12-16 12:00:00"),
        Clock("Count timer", "14", "Restart", "01:30:00"),
        Clock("Daily", "11", "Lock", "10:30:00", "Monday,Friday"),
    });
    // A second format, switched in by one step, shows that only date-and-time text depends on the
    // format.
    RegionalFormat us{"M/d/yyyy", "h:mm:ss tt", "AM", "PM"};
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string expected;
    };
    // Step 3 still rounds up to 1 h 30 min, so Update must report no change. "yes" counts as
    // inactive and "True" as active. After row 1 is removed, row 2 is the daily clock, and
    // lower-case "wednesday" still matches today. Giving the counter kind "12" drops it, so Lock
    // is told in the US format.
    const Step steps[] = {
        {"first look", [] {}, "Quorvane\nRestart in 1 h 30 min"},
        {"nothing changed", [] {}, "Quorvane\nRestart in 1 h 30 min"},
        {"the counter ticks", [&] { table.SetCell(TriggerValue, 2, "01:29:59"); }, "Quorvane\nRestart in 1 h 30 min"},
        {"the counter is edited", [&] { table.SetCell(TriggerValue, 2, "03:00:00"); },
         "Quorvane\nShutdown at 2026-12-16 12:00:00"},
        {"the winner renamed", [&] { table.SetCell(OperationName, 1, "Hibernate"); },
         "Quorvane\nHibernate at 2026-12-16 12:00:00"},
        {"the winner made inactive", [&] { table.SetCell(ActiveFlag, 1, "0"); }, "Quorvane\nRestart in 3 h"},
        {"its flag unreadable", [&] { table.SetCell(ActiveFlag, 1, "yes"); }, "Quorvane\nRestart in 3 h"},
        {"active again by another spelling", [&] { table.SetCell(ActiveFlag, 1, "True"); },
         "Quorvane\nHibernate at 2026-12-16 12:00:00"},
        {"the winner removed", [&] { table.RemoveClockRow(1); }, "Quorvane\nRestart in 3 h"},
        {"a daily clock's days edited", [&] { table.SetCell(Days, 2, "wednesday"); },
         "Quorvane\nLock at 2026-12-16 10:30:00"},
        {"the same days in other words", [&] { table.SetCell(Days, 2, "Wednesday,Friday"); },
         "Quorvane\nLock at 2026-12-16 10:30:00"},
        {"its days edited again", [&] { table.SetCell(Days, 2, "Friday"); }, "Quorvane\nRestart in 3 h"},
        {"the format changed", [&] { format = us; }, "Quorvane\nRestart in 3 h"},
        {"the counter's kind changed", [&] { table.SetCell(KindCode, 1, "12"); },
         "Quorvane\nLock at 12/18/2026 10:30:00 AM"},
        {"every clock removed", [&] { table.Reset(); }, "Quorvane"},
    };
    TrayToolTipKeeper keeper;
    // The cache outlives all steps, as it would across timer ticks, so stale cached cell values
    // would show up as a mismatch.
    CellValueCache cache;
    std::string shown = keeper.Text();
    for (const Step& step : steps) {
        step.change();
        // Update's return value is checked against whether the text actually differs from what was
        // shown before.
        const bool changed = keeper.Update(table, now, format, cache);
        EXPECT_EQ(keeper.Text(), step.expected) << step.what;
        // This comparison with a fresh computation is the test's real rule; the literal
        // expectations only pin what that computation gives.
        EXPECT_EQ(keeper.Text(), TrayToolTip(table, now, format)) << step.what;
        EXPECT_EQ(changed, keeper.Text() != shown) << step.what;
        shown = keeper.Text();
    }
}

} // namespace
} // namespace quorvane::testing
