#include <gtest/gtest.h>

#include "core/date_time_values.h"
#include "ui/tray_hint.h"

namespace quorvane::testing {
namespace {

RowCells Clock(const std::string& occurrence, std::string kind, const std::string& operation,
               const std::string& trigger, const std::string& days = "", const std::string& active = "1")
{
    RowCells cells;
    cells[Occurrence] = occurrence + "<P align=\"center\"></P>";
    cells[KindCode] = std::move(kind);
    cells[ActiveFlag] = active;
    cells[OperationName] = operation;
    cells[TriggerValue] = trigger;
    cells[Days] = days;
    return cells;
}

class TrayHint : public ::testing::Test {
protected:
    // Wednesday, 16 December 2026, 10:00:00.
    DateTime now = EncodeDateTime({2026, 12, 16, 10, 0, 0, 0});
    RegionalFormat format;
    ScheduleTable table;
};

TEST_F(TrayHint, NamesTheClockThatFiresFirst)
{
    table.ReplaceDataRows({
        Clock("Once", "11", "Shutdown", "2026-12-16 12:00:00"),
        Clock("Count timer", "14", "Restart", "01:30:00"),
        Clock("Daily", "11", "Lock", "10:30:00", "Monday,Friday"),
        Clock("Idle time", "12", "Log off", "00:10:00"),
    });
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nRestart in 01:30:00");
    table.SetCell(TriggerValue, 2, "03:00:00");
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nShutdown at 2026-12-16 12:00:00");
    table.SetCell(TriggerValue, 1, "2026-12-16 09:59:59"); // passed: never fires
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nRestart in 03:00:00");
    table.SetCell(ActiveFlag, 2, "0");
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane\nLock at 2026-12-18 10:30:00") << "the next Friday";
}

TEST_F(TrayHint, DailyClockLaterTodayOrOnItsNextDay)
{
    table.ReplaceDataRows({Clock("Daily", "11", "Lock", "10:00:00", "Wednesday")});
    EXPECT_EQ(NextClockText(table, now, format), "Lock at 2026-12-16 10:00:00") << "its own second still counts";
    EXPECT_EQ(NextClockText(table, now + 1.0 / 86400, format), "Lock at 2026-12-23 10:00:00");
}

TEST_F(TrayHint, OnlyQuorvaneWithoutForeseeableClocks)
{
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane") << "the blank row";
    table.ReplaceDataRows({
        Clock("Battery percentage", "13", "Hibernate", "10"),
        Clock("Once", "11", "Shutdown", "not a date"),
        Clock("Count timer", "14", "Restart", "00:05:00", "", "maybe"),
        Clock("Once", "11", "Shutdown", "2026-12-17 10:00:00", "", "0"),
    });
    EXPECT_EQ(TrayToolTip(table, now, format), "Quorvane");
}

} // namespace
} // namespace quorvane::testing
