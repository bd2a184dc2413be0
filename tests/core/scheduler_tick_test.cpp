#include "core/scheduler_tick.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

#include "core/clock_kind.h"
#include "core/date_time_values.h"
#include "platform/contract/app_error.h"
#include "support/fake_power.h"

namespace quorvane {
namespace {

using Calls = std::vector<std::string>;

DateTime At(int day, int h, int mi, int s = 0, int ms = 0)
{
    // December 2026: the 14th is a Monday.
    return EncodeDateTime({2026, 12, day, h, mi, s, ms});
}
constexpr int kMonday = 14, kTuesday = 15, kFriday = 18, kSunday = 13;

// A message box that, while "open", lets the test run further ticks.
class NestingBoxes : public testing::FakeMessageBoxes {
public:
    std::function<void()> whileOpen;
    int open = 0;
    std::vector<int> closed; // the depths asked to close

    MessageResult Show(const std::string& text, const std::string& title, MessageIcon icon,
                       MessageButtons buttons) override
    {
        const MessageResult result = FakeMessageBoxes::Show(text, title, icon, buttons);
        ++open;
        if (auto inside = std::exchange(whileOpen, nullptr))
            inside();
        --open;
        return result;
    }
    int OpenCount() const override { return open; }
    void Close(int depth) override { closed.push_back(depth); }
};

class SchedulerTick : public ::testing::Test {
protected:
    ScheduleTable table;
    testing::FakePower power; // its calls also record each save, in order
    NestingBoxes boxes;
    TickReadings readings;
    std::vector<std::vector<RowCells>> saved;
    bool failSave = false;
    std::vector<std::string> notices;
    int idleUnavailable = 0;
    Scheduler scheduler{table, Services()};

    SchedulerServices Services()
    {
        SchedulerServices s;
        s.power = &power;
        s.boxes = &boxes;
        s.read = ReadersOf(readings);
        s.save = [this] {
            if (failSave)
                throw AppError("Stream write error");
            saved.push_back(Rows());
            power.calls.push_back("save");
        };
        s.idleTimeUnavailable = [this] { ++idleUnavailable; };
        s.notice = [this](const std::string& message) { notices.push_back(message); };
        return s;
    }

    std::vector<RowCells> Rows() const
    {
        std::vector<RowCells> rows;
        for (int r = 1; r < table.RowCount(); ++r) {
            RowCells cells;
            for (int c = 0; c < kColumnCount; ++c)
                cells[c] = table.Cell(c, r);
            rows.push_back(cells);
        }
        return rows;
    }

    int Add(std::string_view kind, const std::string& occurrence, const std::string& trigger,
            const std::string& operation, const std::string& days = "", const std::string& active = "1",
            const std::string& warned = "0")
    {
        const int row = table.RowToWrite(true);
        table.SetImageCell(OperationImage, row, OperationImageIndex(operation).value_or(0));
        table.SetCell(Occurrence, row, occurrence + std::string(kCentreMarkup));
        table.SetCell(Schedule, row, trigger);
        table.SetImageCell(ActiveImage, row, active == "1" ? Image::Active : Image::Inactive);
        table.SetCell(KindCode, row, std::string(kind));
        table.SetCell(ActiveFlag, row, active);
        table.SetCell(OperationName, row, operation);
        table.SetCell(TriggerValue, row, trigger);
        table.SetCell(Days, row, days);
        table.SetCell(WarnedFlag, row, warned);
        return row;
    }
    int Once(const std::string& moment, const std::string& op, const std::string& warned = "0")
    {
        return Add(ClockKind::SpecificTime, "Once", moment, op, "", "1", warned);
    }
    int Daily(const std::string& time, const std::string& days, const std::string& op)
    {
        return Add(ClockKind::SpecificTime, "Daily", time, op, days);
    }
    int Counter(const std::string& span, const std::string& op, const std::string& active = "1",
                const std::string& warned = "0")
    {
        return Add(ClockKind::Counter, "Count timer", span, op, "2026-12-14 09:00:00", active, warned);
    }
    int Idle(const std::string& span, const std::string& op) { return Add(ClockKind::IdleTime, "Idle time", span, op); }
    int Battery(const std::string& percent, const std::string& op, const std::string& warned = "0")
    {
        return Add(ClockKind::BatteryPercentage, "Battery percentage", percent, op, "", "1", warned);
    }

    void Tick(DateTime now)
    {
        readings.now = now;
        scheduler.TimerAlarmTimer();
    }

    const std::string& Cell(int column, int row) const { return table.Cell(column, row); }
};

TEST_F(SchedulerTick, OnceClockWarnsOnceThenIsRemovedAndSavedBeforeItFires)
{
    readings.warningsOn = true;
    Once("2026-12-14 10:00:00", "Shutdown");
    const struct {
        DateTime now;
        std::size_t boxes;
    } ticks[] = {
        {At(kMonday, 9, 54, 59), 0},     {At(kMonday, 9, 55, 0), 0}, // five whole minutes left is not under five
        {At(kMonday, 9, 55, 0, 400), 1}, {At(kMonday, 9, 57, 0), 1}, {At(kMonday, 9, 59, 59, 999), 1},
    };
    for (const auto& t : ticks) {
        Tick(t.now);
        EXPECT_EQ(boxes.shown.size(), t.boxes);
    }
    EXPECT_EQ(Cell(WarnedFlag, 1), "1");
    EXPECT_TRUE(power.calls.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "You are scheduled to Shutdown in less then 5 minutes!");
    EXPECT_EQ(boxes.shown[0].title, "Quorvane");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);

    Tick(At(kMonday, 10, 0, 0, 600));
    EXPECT_EQ((Calls{"save", "shutdown"}), power.calls);
    // The last clock leaves the blank row, and that is what was saved.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], std::vector<RowCells>{RowCells{}});
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_FALSE(table.IsClock(1));
}

TEST_F(SchedulerTick, WithWarningsOffTheClockFiresWithoutABox)
{
    Once("2026-12-14 10:00:00", "Restart");
    Tick(At(kMonday, 9, 56, 0));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Cell(WarnedFlag, 1), "0");
    // Turned on at 09:58, the box comes at the next tick.
    readings.warningsOn = true;
    Tick(At(kMonday, 9, 58, 0));
    EXPECT_EQ(boxes.shown.size(), 1u);
    readings.warningsOn = false;
    Tick(At(kMonday, 10, 0, 0));
    EXPECT_EQ((Calls{"save", "restart"}), power.calls);
}

TEST_F(SchedulerTick, PastAndInactiveClocksAreLeftAlone)
{
    readings.warningsOn = true;
    readings.idleMilliseconds = 600'000;
    readings.powerStatus = PowerStatus{0, 5};
    Once("2026-12-14 10:00:00", "Shutdown"); // its second has passed
    Add(ClockKind::SpecificTime, "Once", "2026-12-14 10:00:02", "Lock", "", "0");
    Add(ClockKind::Counter, "Count timer", "00:00:01", "Lock", "", "0");
    Add(ClockKind::IdleTime, "Idle time", "00:10:00", "Lock", "", "0");
    Add(ClockKind::BatteryPercentage, "Battery percentage", "50", "Lock", "", "0");
    Add("15", "Once", "2026-12-14 10:00:02", "Lock"); // an unknown kind is inert
    const auto before = Rows();
    for (int s = 1; s <= 3; ++s)
        Tick(At(kMonday, 10, 0, s));
    Tick(At(kTuesday, 10, 0, 0));
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(power.calls.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SchedulerTick, DailyClockRunsOnItsDaysAndWarnsOnEachOfThem)
{
    readings.warningsOn = true;
    Daily("00:02:00", "monday,FRIDAY", "Lock");
    const struct {
        DateTime now;
        std::size_t boxes;
        std::size_t locks;
        const char* flag;
    } ticks[] = {
        {At(kSunday, 23, 58, 0), 0, 0, "0"}, // the distance ignores the date
        {At(kMonday, 0, 0, 0), 1, 0, "1"},      {At(kMonday, 0, 1, 0), 1, 0, "1"},
        {At(kMonday, 0, 2, 0, 900), 1, 1, "0"}, // fires; past its window the flag clears
        {At(kMonday, 0, 2, 30), 1, 1, "0"},     // no second box the same day
        {At(kTuesday, 0, 0, 0), 1, 1, "0"},     {At(kTuesday, 0, 2, 0), 1, 1, "0"},
        {At(kFriday, 0, 0, 30), 2, 1, "1"},     {At(kFriday, 0, 2, 0), 2, 2, "0"},
    };
    for (const auto& t : ticks) {
        Tick(t.now);
        SCOPED_TRACE(DecodeDateTime(t.now).day);
        EXPECT_EQ(boxes.shown.size(), t.boxes);
        EXPECT_EQ(power.calls.size(), t.locks);
        EXPECT_EQ(Cell(WarnedFlag, 1), t.flag);
    }
    EXPECT_EQ(power.calls, Calls(2, "lock"));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(table.IsClock(1));
}

// A daily clock that a long gap skipped is not made up but told, once for
// the gap, only for a day it runs and had not run.
TEST_F(SchedulerTick, DailyClockSkippedByALongGapIsToldForItsLatestDay)
{
    Daily("10:00:00", "Tuesday,Wednesday", "Lock");
    table.SetCell(Comment, 1, "night");
    Tick(At(kMonday, 9, 0, 0));
    Tick(At(kMonday, 11, 0, 0)); // over Monday's 10:00, not one of its days
    EXPECT_TRUE(notices.empty());
    Tick(At(kMonday + 3, 12, 0, 0)); // over Tuesday's and Wednesday's
    EXPECT_EQ(notices,
              std::vector<std::string>{
                  "Missed: Lock at 2026-12-16 10:00:00 (night); the computer was asleep or its clock changed."});
    EXPECT_TRUE(power.calls.empty()) << "nothing made up, nothing to save";
    // Ticks inside a warning box look at the same gap again.
    readings.warningsOn = true;
    Daily("10:00:00", "Monday", "Restart");
    Once("2026-12-21 10:27:00", "Shutdown");
    Tick(At(kMonday + 7, 9, 0, 0));
    notices.clear();
    boxes.whileOpen = [this] { Tick(At(kMonday + 7, 10, 25, 2)); };
    Tick(At(kMonday + 7, 10, 25, 1)); // over Monday's 10:00
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(notices, std::vector<std::string>{"Missed: Restart at 2026-12-21 10:00:00; the computer was asleep or "
                                                "its clock changed."})
        << "told once";
    EXPECT_TRUE(table.IsClock(1));
    EXPECT_EQ(Cell(ActiveFlag, 1), "1") << "it runs again on its next day";
}

TEST_F(SchedulerTick, DailyWarningComesAgainAfterAMissedFiringSecond)
{
    readings.warningsOn = true;
    Daily("10:00:00", "Monday", "Lock");
    Tick(At(kMonday, 9, 58, 0));
    // Asleep over the firing second; awake again past the warning window.
    Tick(At(kMonday, 10, 30, 0));
    Tick(At(kMonday + 7, 9, 56, 0));
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(SchedulerTick, CounterCountsDownInBothCellsAndFiresAtZero)
{
    readings.warningsOn = true;
    Counter("00:00:10", "Restart");
    Counter("00:10:00", "Log off");
    Counter("01:00:00", "Lock", "0");

    Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(Cell(Schedule, 1), "00:00:09");
    EXPECT_EQ(Cell(TriggerValue, 1), "00:00:09");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Cell(WarnedFlag, 1), "1");
    EXPECT_TRUE(saved.empty()); // counting down alone saves nothing

    for (int s = 1; s < 9; ++s)
        Tick(At(kMonday, 9, 0, s));
    EXPECT_EQ(Cell(TriggerValue, 1), "00:00:01");
    EXPECT_TRUE(power.calls.empty());

    Tick(At(kMonday, 9, 0, 9));
    EXPECT_EQ((Calls{"save", "restart"}), power.calls);
    // Saved with the remaining time of the other counters at that moment.
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved[0].size(), 2u);
    EXPECT_EQ(saved[0][0][TriggerValue], "00:09:51");
    EXPECT_EQ(saved[0][1][TriggerValue], "01:00:00"); // inactive: kept
    EXPECT_EQ(Cell(TriggerValue, 1), "00:09:50");
    EXPECT_EQ(Cell(Schedule, 1), "00:09:50");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(SchedulerTick, CounterTextsFollowTheReadingsFormat)
{
    readings.format = {"M/d/yyyy", "h:mm:ss tt", "AM", "PM"};
    Counter("12:20:00 AM", "Lock");
    Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(Cell(TriggerValue, 1), "12:19:59 AM");
}

TEST_F(SchedulerTick, BatteryLevelDecidesWarningAndFiring)
{
    const struct {
        const char* name;
        std::optional<PowerStatus> status;
        const char* trigger;
        const char* warnedBefore;
        bool fires;
        bool box;
        const char* warnedAfter;
    } cases[] = {
        {"mains counts as 100", PowerStatus{1, 15}, "15", "1", false, false, "0"},
        {"battery at 20 warns", PowerStatus{0, 20}, "15", "0", false, true, "1"},
        {"battery at 15 warns and fires", PowerStatus{0, 15}, "15", "0", true, true, ""},
        {"already warned", PowerStatus{0, 10}, "5", "1", false, false, "1"},
        {"fires above the warning level", PowerStatus{0, 50}, "50", "0", true, false, ""},
        {"unknown line status is battery", PowerStatus{255, 15}, "15", "0", true, true, ""},
        {"unknown level 255", PowerStatus{0, 255}, "99", "1", false, false, "0"},
        {"failed query counts as 100", std::nullopt, "99", "1", false, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.Reset();
        power.calls.clear();
        boxes.shown.clear();
        readings.warningsOn = true;
        readings.powerStatus = c.status;
        Battery(c.trigger, "Hibernate", c.warnedBefore);
        Tick(At(kMonday, 9, 0, 0));
        EXPECT_EQ(power.calls, c.fires ? (Calls{"save", "hibernate"}) : Calls{});
        EXPECT_EQ(table.IsClock(1), !c.fires);
        EXPECT_EQ(Cell(WarnedFlag, 1), c.warnedAfter);
        ASSERT_EQ(boxes.shown.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.shown[0].text,
                      "You are scheduled to Hibernate soon since your battery has less then 20% power!");
        }
    }
}

// A computer without a battery to read (a desktop, no power service): the
// clock cannot fire, and the user hears so once.
TEST_F(SchedulerTick, BatteryClockWithoutAReadingIsToldOnce)
{
    Battery("50", "Shutdown");
    readings.powerStatus = PowerStatus{1, 100};
    Tick(At(kMonday, 9, 0, 0));
    EXPECT_TRUE(notices.empty()) << "on mains, with a reading";
    readings.powerStatus = std::nullopt;
    for (int s = 1; s < 4; ++s)
        Tick(At(kMonday, 9, 0, s));
    EXPECT_EQ(notices, std::vector<std::string>{
                           "The battery level cannot be read on this computer, so battery clocks will not fire."});
    EXPECT_TRUE(power.calls.empty());
}

TEST_F(SchedulerTick, BatteryWarnsAgainAfterThePowerWasPluggedIn)
{
    readings.warningsOn = true;
    Battery("10", "Lock");
    for (const PowerStatus status : {PowerStatus{0, 20}, PowerStatus{0, 19}, PowerStatus{1, 19}, PowerStatus{0, 18}}) {
        readings.powerStatus = status;
        Tick(At(kMonday, 9, 0, 0));
    }
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(power.calls.empty());
}

TEST_F(SchedulerTick, IdleClockWarnsResetsAndFires)
{
    readings.warningsOn = true;
    Idle("00:10:00", "Lock");
    const struct {
        std::int32_t idle;
        std::size_t boxes;
        std::size_t locks;
        const char* flag;
    } ticks[] = {
        {299'999, 0, 0, "0"}, // five minutes apart to the millisecond is not under five
        {300'001, 1, 0, "1"}, {400'000, 1, 0, "1"}, {999, 1, 0, "0"}, // any input clears the warning
        {300'500, 2, 0, "1"}, {599'001, 2, 1, "1"},                   // within a second of the trigger: fires and stays
        {601'000, 2, 1, "1"},
    };
    for (const auto& t : ticks) {
        readings.idleMilliseconds = t.idle;
        Tick(At(kMonday, 9, 0, 0));
        SCOPED_TRACE(t.idle);
        EXPECT_EQ(boxes.shown.size(), t.boxes);
        EXPECT_EQ(power.calls.size(), t.locks);
        EXPECT_EQ(Cell(WarnedFlag, 1), t.flag);
    }
    EXPECT_EQ(boxes.shown[0].text, "You are scheduled to Lock in less then 5 minutes of idle time! Move a mouse "
                                   "cursor or press any keyboard button to reset idle timer.");
    EXPECT_TRUE(table.IsClock(1));
    EXPECT_TRUE(saved.empty());
}

// An idle clock of five minutes is in its warning window from the first
// second without input: it is warned only after a minute of idleness, and
// input while its box waits brings no second box on top of it.
TEST_F(SchedulerTick, ShortIdleClockWarnsAfterAMinuteOfIdlenessWithOneBoxAtATime)
{
    readings.warningsOn = true;
    Idle("00:05:00", "Lock");
    for (const std::int32_t idle : {500, 2'000, 59'000}) {
        readings.idleMilliseconds = idle;
        Tick(At(kMonday, 9, 0, 0));
    }
    EXPECT_TRUE(boxes.shown.empty()) << "warned while the user was at work";
    boxes.whileOpen = [this] {
        // The user moves the mouse over the box, then leaves it open.
        for (const std::int32_t idle : {300, 61'000, 62'000}) {
            readings.idleMilliseconds = idle;
            Tick(At(kMonday, 9, 0, 1));
        }
    };
    readings.idleMilliseconds = 60'000;
    Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(boxes.shown.size(), 1u);
    readings.idleMilliseconds = 300; // the click that closed it
    Tick(At(kMonday, 9, 0, 2));
    readings.idleMilliseconds = 61'000;
    Tick(At(kMonday, 9, 0, 3));
    EXPECT_EQ(boxes.shown.size(), 2u) << "warned again after a minute of idleness";
}

TEST_F(SchedulerTick, IdleSpansThatAreNoTimeOfDayNeitherStopNorFire)
{
    const struct {
        std::optional<std::int32_t> idle;
        const char* flag;
    } cases[] = {
        {-20, "0"},        // input between the two readings: just active
        {86'400'000, "1"}, // a day or more: beyond every trigger
        {2'000'000'000, "1"},
        {std::nullopt, "1"}, // cannot be read
    };
    for (const auto& c : cases) {
        table.Reset();
        Idle("00:05:00", "Lock");
        table.SetCell(WarnedFlag, 1, "1");
        readings.idleMilliseconds = c.idle;
        for (int s = 0; s < 3; ++s)
            EXPECT_NO_THROW(Tick(At(kMonday, 9, 0, s)));
        EXPECT_EQ(Cell(WarnedFlag, 1), c.flag);
    }
    EXPECT_TRUE(power.calls.empty());
    EXPECT_EQ(idleUnavailable, 1); // once per run, not every tick
}

// Told once; told again only when the idle time was read in between (a
// service that went away after it had come) and a while has passed, so that
// a source that fails every other tick does not bury the screen.
TEST_F(SchedulerTick, UnreadableIdleTimeIsToldAgainOnlyAfterItWasReadAndAWhileHasPassed)
{
    Idle("00:30:00", "Lock");
    readings.idleMilliseconds = std::nullopt;
    Tick(At(kMonday, 9, 0, 0));
    Tick(At(kMonday, 9, 0, 1));
    EXPECT_EQ(idleUnavailable, 1);
    readings.idleMilliseconds = 0;
    Tick(At(kMonday, 9, 0, 2));
    readings.idleMilliseconds = std::nullopt;
    Tick(At(kMonday, 9, 0, 3));
    EXPECT_EQ(idleUnavailable, 1) << "read a second before";
    Tick(At(kMonday, 9, 12, 0));
    EXPECT_EQ(idleUnavailable, 2) << "read since, and told ten minutes before";
    Tick(At(kMonday, 9, 30, 0));
    EXPECT_EQ(idleUnavailable, 2) << "not read since it was told";
}

TEST_F(SchedulerTick, UnreadableIdleTimeIsNotToldWithoutAnActiveIdleClock)
{
    Add(ClockKind::IdleTime, "Idle time", "00:10:00", "Lock", "", "0");
    Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(idleUnavailable, 0);
}

// Idle time and the battery cost a query of the system: asked only while a
// clock of their kind is active, and once per tick however many there are.
TEST_F(SchedulerTick, IdleTimeAndBatteryAreReadOnlyForActiveClocksOfTheirKindOncePerTick)
{
    int idleReads = 0, batteryReads = 0;
    SchedulerServices counted = Services();
    counted.read.idleMilliseconds = [&] { return ++idleReads, std::optional<std::int32_t>(0); };
    counted.read.powerStatus = [&] { return ++batteryReads, std::optional<PowerStatus>(PowerStatus{1, 100}); };
    Scheduler countingScheduler(table, counted);
    Counter("01:00:00", "Lock");
    Daily("10:00:00", "Monday", "Lock");
    Add(ClockKind::IdleTime, "Idle time", "00:10:00", "Lock", "", "0");
    Add(ClockKind::BatteryPercentage, "Battery percentage", "5", "Lock", "", "0");
    readings.now = At(kMonday, 9, 0, 0);
    countingScheduler.TimerAlarmTimer();
    EXPECT_EQ(idleReads, 0);
    EXPECT_EQ(batteryReads, 0);

    Idle("00:10:00", "Lock");
    Idle("00:20:00", "Lock");
    Battery("5", "Lock");
    Battery("6", "Lock");
    readings.now = At(kMonday, 9, 0, 1);
    countingScheduler.TimerAlarmTimer();
    EXPECT_EQ(idleReads, 1);
    EXPECT_EQ(batteryReads, 1);
}

TEST_F(SchedulerTick, ClocksFiringInOneTickRunInRowOrder)
{
    Counter("00:00:01", "Restart");
    Once("2026-12-14 09:00:00", "Shutdown");
    Daily("09:00:00", "Monday", "Lock");
    Counter("00:00:01", "Log off");
    Tick(At(kMonday, 9, 0, 0, 300));
    // Each removed row's successor moved up and was still visited.
    EXPECT_EQ((Calls{"save", "restart", "save", "shutdown", "lock", "save", "logoff"}), power.calls);
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.PlainCellText(Occurrence, 1), "Daily");
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].size(), 1u);
}

TEST_F(SchedulerTick, ResumedTickTouchesOnlyItsOwnClockWhenARowAboveWasRemoved)
{
    readings.warningsOn = true;
    Once("2026-12-14 09:58:01", "Restart", "1"); // fires inside the box
    Counter("00:00:01", "Shutdown");             // warns and reaches zero in the same visit
    Daily("18:00:00", "Monday", "Lock");         // must stay untouched
    Counter("01:00:00", "Log off");
    const RowCells daily = Rows()[2];

    boxes.whileOpen = [this] { Tick(At(kMonday, 9, 58, 1)); };
    Tick(At(kMonday, 9, 58, 0));

    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ((Calls{"save", "restart", "save", "shutdown"}), power.calls);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], daily);
    EXPECT_EQ(rows[1][TriggerValue], "00:59:58"); // the nested tick and the resumed one
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].size(), 2u);
}

// A warning left waiting must not go on announcing an operation that has
// happened, been refused, or whose clock is gone.
TEST_F(SchedulerTick, AWaitingWarningIsClosedWhenItsClockFiresOrGoes)
{
    readings.warningsOn = true;
    Once("2026-12-14 10:00:00", "Restart");
    boxes.whileOpen = [this] { Tick(At(kMonday, 10, 0, 0)); };
    Tick(At(kMonday, 9, 58, 0));
    EXPECT_EQ(power.calls, (Calls{"save", "restart"}));
    EXPECT_EQ(boxes.closed, std::vector<int>{1});

    Daily("10:30:00", "Monday", "Lock");
    Counter("00:03:00", "Log off");
    boxes.closed.clear();
    boxes.whileOpen = [this] {
        boxes.whileOpen = [this] {
            table.RemoveClockRow(2); // the counter, by a command
            Tick(At(kMonday, 10, 27, 2));
            Tick(At(kMonday, 10, 30, 0));
        };
        Tick(At(kMonday, 10, 27, 1)); // the counter's warning, inside the daily one's
    };
    Tick(At(kMonday, 10, 27, 0));
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.closed, (std::vector<int>{2, 1})) << "the counter's box, then the daily clock's as it fires";
    EXPECT_EQ(power.calls.back(), "lock");
}

// A warning still open when the computer wakes after its clock's second,
// or when the clock is set past it, announces what will not come.
TEST_F(SchedulerTick, AWaitingWarningIsClosedWhenItsClocksSecondGoesByUnmet)
{
    readings.warningsOn = true;
    Once("2026-12-14 10:00:00", "Shutdown");
    Tick(At(kMonday, 9, 54, 59));
    boxes.whileOpen = [this] { Tick(At(kMonday, 10, 1, 30)); }; // ninety seconds asleep
    Tick(At(kMonday, 9, 55, 1));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Cell(ActiveFlag, 1), "0");
    EXPECT_EQ(boxes.closed, std::vector<int>{1}) << "once";

    table.RemoveClockRow(1);
    Daily("10:30:00", "Monday", "Lock");
    boxes.closed.clear();
    Tick(At(kMonday, 10, 24, 59));
    boxes.whileOpen = [this] { Tick(At(kMonday, 10, 31, 30)); };
    Tick(At(kMonday, 10, 25, 1));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(power.calls, Calls{"save"}) << "a daily clock is not made up, and changes no cell to save";
    EXPECT_EQ(notices.back(), "Missed: Lock at 2026-12-14 10:30:00; the computer was asleep or its clock changed.");
    EXPECT_EQ(boxes.closed, std::vector<int>{1}) << "daily";
}

TEST_F(SchedulerTick, ResumedTickGoesOnWithTheNextRowWhenItsOwnIsGone)
{
    readings.warningsOn = true;
    Counter("00:00:01", "Shutdown");
    Daily("18:00:00", "Monday", "Lock");
    Counter("01:00:00", "Log off");
    const RowCells daily = Rows()[1];

    boxes.whileOpen = [this] {
        Tick(At(kMonday, 9, 58, 1));
        Tick(At(kMonday, 9, 58, 2)); // the counter fires here
    };
    Tick(At(kMonday, 9, 58, 0));

    EXPECT_EQ((Calls{"save", "shutdown"}), power.calls);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], daily);
    EXPECT_EQ(rows[1][TriggerValue], "00:59:57");
}

TEST_F(SchedulerTick, FailedSaveEndsTheTickWithoutTheOperation)
{
    Counter("00:00:01", "Restart");
    Counter("01:00:00", "Lock");
    failSave = true;
    EXPECT_THROW(Tick(At(kMonday, 9, 0, 0)), AppError);
    EXPECT_TRUE(power.calls.empty());
    EXPECT_EQ(notices, std::vector<std::string>{"Restart at 2026-12-14 09:00:00 was not carried out: the schedule "
                                                "could not be saved (Stream write error)."});
    ASSERT_EQ(Rows().size(), 1u); // the fired clock has left the table
    EXPECT_EQ(Cell(TriggerValue, 1), "01:00:00");

    failSave = false;
    Tick(At(kMonday, 9, 0, 1));
    EXPECT_EQ(Cell(TriggerValue, 1), "00:59:59");
}

TEST_F(SchedulerTick, UnreadableClocksArePassedByAndToldOnce)
{
    readings.warningsOn = true;
    readings.idleMilliseconds = 0;
    readings.powerStatus = PowerStatus{0, 10};
    Once("tomorrow", "Lock");
    Daily("noonish", "Tuesday", "Lock"); // told on a day it does not run too
    Idle("x", "Lock");
    Battery("many", "Lock");
    Counter("soon", "Lock");
    Add(ClockKind::Counter, "Count timer", "00:00:01", "Lock", "", "yes");
    Counter("00:10:00", "Log off", "1", "1");
    Daily("09:00:01", "Mon,Tue", "Lock"); // typed short names match no day
    auto before = Rows();
    for (int s = 0; s < 3; ++s)
        EXPECT_NO_THROW(Tick(At(kMonday, 9, 0, s)));

    ASSERT_EQ(notices.size(), 7u);
    EXPECT_EQ(notices[4], "The clock in row 5 cannot be read and will not run: 'soon' is not a valid time");
    EXPECT_EQ(notices[6], "The clock in row 8 cannot be read and will not run: 'Mon,Tue' names no weekday");
    EXPECT_TRUE(power.calls.empty());
    // Only the readable counter moved.
    before[6][Schedule] = before[6][TriggerValue] = "00:09:57";
    EXPECT_EQ(Rows(), before);
}

TEST_F(SchedulerTick, FailedReadingsSkipTheTickAndAreToldOnce)
{
    Counter("01:00:00", "Lock");
    SchedulerServices services = Services();
    services.read.now = []() -> DateTime { throw AppError("Invalid data type for 'Warning'"); };
    Scheduler failing(table, services);
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(failing.TimerAlarmTimer());
    EXPECT_EQ(notices,
              std::vector<std::string>{"The scheduler cannot take its readings: Invalid data type for 'Warning'"});
    EXPECT_EQ(Cell(TriggerValue, 1), "01:00:00");
}

TEST_F(SchedulerTick, VisitsAfterABoxActOnFreshReadings)
{
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> whileBoxOpen;
        std::size_t boxes;
        Calls calls;
    } cases[] = {
        {"the charger plugged in",
         [this] {
             readings.powerStatus = PowerStatus{0, 15};
             Battery("10", "Hibernate");      // warns
             Battery("15", "Hibernate", "1"); // would fire at 15 %
         },
         [this] {
             readings.powerStatus = PowerStatus{1, 15};
         },
         1,
         {}},
        {"the mouse moved",
         [this] {
             readings.idleMilliseconds = 360'500;
             Idle("00:10:00", "Lock"); // warns
             Idle("00:06:00", "Log off");
             table.SetCell(WarnedFlag, 2, "1");
         },
         [this] { readings.idleMilliseconds = 20; },
         1,
         {}},
        {"time went on",
         [this] {
             Once("2026-12-14 10:04:00", "Lock"); // warns at 10:00:00
             Once("2026-12-14 10:00:05", "Restart");
         },
         [this] { readings.now = At(kMonday, 10, 0, 5, 100); },
         1,
         {"save", "restart"}},
        {"warnings turned off",
         [this] {
             Once("2026-12-14 10:04:00", "Lock");
             Once("2026-12-14 10:03:00", "Restart");
         },
         [this] { readings.warningsOn = false; },
         1,
         {}},
        {"no box, one reading",
         [this] {
             Once("2026-12-14 10:04:00", "Lock", "1");
             Once("2026-12-14 10:00:00", "Restart");
         },
         [] {},
         0,
         {"save", "restart"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.Reset();
        power.calls.clear();
        boxes.shown.clear();
        readings = {};
        readings.now = At(kMonday, 9, 59, 59, 100);
        scheduler.CoverUpToNow();
        readings.warningsOn = true;
        readings.now = At(kMonday, 10, 0, 0, 100);
        c.setUp();
        boxes.whileOpen = c.whileBoxOpen;
        scheduler.TimerAlarmTimer();
        EXPECT_EQ(boxes.shown.size(), c.boxes);
        EXPECT_EQ(power.calls, c.calls);
    }
}

TEST_F(SchedulerTick, ReadingsAreTakenOnlyWhenAClockNeedsThem)
{
    std::map<std::string, int> reads;
    SchedulerServices services = Services();
    const TickReaders plain = services.read;
    services.read.now = [&] { return ++reads["now"], plain.now(); };
    services.read.idleMilliseconds = [&] { return ++reads["idle"], plain.idleMilliseconds(); };
    services.read.powerStatus = [&] { return ++reads["power"], plain.powerStatus(); };
    services.read.warningsOn = [&] { return ++reads["warning"], plain.warningsOn(); };
    Scheduler counting(table, services);
    readings.warningsOn = true;
    readings.idleMilliseconds = 5000;
    const auto tick = [&](int second) {
        reads.clear();
        readings.now = At(kMonday, 10, 0, second);
        counting.TimerAlarmTimer();
        return reads;
    };
    using Reads = std::map<std::string, int>;

    EXPECT_EQ(tick(0), (Reads{{"now", 1}})) << "the blank row";
    Counter("01:00:00", "Lock");
    Add(ClockKind::IdleTime, "Idle time", "00:10:00", "Lock", "", "0");
    Add(ClockKind::BatteryPercentage, "Battery percentage", "50", "Lock", "", "0");
    EXPECT_EQ(tick(1), (Reads{{"now", 1}})) << "inactive idle and battery clocks read nothing";
    Idle("00:10:00", "Lock");
    Idle("00:20:00", "Lock");
    Battery("5", "Lock");
    Battery("6", "Lock");
    EXPECT_EQ(tick(2), (Reads{{"now", 1}, {"idle", 1}, {"power", 1}})) << "once per tick";
    Counter("00:04:00", "Log off");
    Counter("00:03:00", "Log off");
    Once("2026-12-20 10:00:00", "Lock");
    EXPECT_EQ(tick(3), (Reads{{"now", 3}, {"idle", 1}, {"power", 1}, {"warning", 2}})) << "afresh after each box";
}

TEST_F(SchedulerTick, RefusedOperationsAreToldWithTheClock)
{
    power.refuse = {"restart", "lock"};
    power.refusal = "the system asks for an administrator's permission";
    power.hibernateAllowed = false;
    Once("2026-12-14 10:00:00", "Restart");
    table.SetCell(Comment, 1, "updates");
    Daily("10:00:00", "Monday", "Lock");
    Counter("00:00:01", "Hibernate");
    Tick(At(kMonday, 10, 0, 0, 300));
    EXPECT_EQ((Calls{"save", "restart", "lock", "save"}), power.calls);
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "Restart at 2026-12-14 10:00:00 (updates) was not carried out: the system asks for an "
                           "administrator's permission.",
                           "Lock at 2026-12-14 10:00:00 was not carried out: the system asks for an administrator's "
                           "permission.",
                           "Hibernate at 2026-12-14 10:00:00 was not carried out: hibernation is not allowed on this "
                           "computer.",
                       }));
}

// Keeps each outcome until the test hands it over, as a back end that asks
// the system without waiting does.
class LaterPower : public testing::FakePower {
public:
    std::vector<PowerOutcomeHandler> pending;
    void Shutdown(PowerOutcomeHandler outcome) override { pending.push_back(std::move(outcome)); }
};

TEST_F(SchedulerTick, AnOutcomeThatComesAfterTheTickIsStillTold)
{
    LaterPower later;
    SchedulerServices services = Services();
    services.power = &later;
    Scheduler scheduler(table, services);
    Once("2026-12-14 10:00:00", "Shutdown");
    table.SetCell(Comment, 1, "night");
    readings.now = At(kMonday, 10, 0, 0);
    scheduler.TimerAlarmTimer();
    ASSERT_EQ(later.pending.size(), 1u);
    EXPECT_FALSE(table.IsClock(1));
    EXPECT_TRUE(notices.empty());
    later.pending[0](PowerOutcome::Refused("the system did not answer"));
    EXPECT_EQ(notices, std::vector<std::string>{
                           "Shutdown at 2026-12-14 10:00:00 (night) was not carried out: the system did not answer."});
}

TEST_F(SchedulerTick, ClocksSkippedByALateTickFireOnce)
{
    Once("2026-12-14 10:00:00", "Shutdown");
    Daily("10:00:01", "Monday", "Lock");
    Counter("00:10:00", "Log off");
    Tick(At(kMonday, 9, 59, 58, 900));
    Tick(At(kMonday, 10, 0, 2, 100)); // three seconds skipped
    Tick(At(kMonday, 10, 0, 3, 100));
    EXPECT_EQ((Calls{"save", "shutdown", "lock"}), power.calls);
    EXPECT_EQ(Cell(TriggerValue, 2), "00:09:57") << "a counter counts ticks";
    EXPECT_TRUE(notices.empty());
}

TEST_F(SchedulerTick, OnceClockSkippedByALongGapIsMarkedMissedSavedAndTold)
{
    Once("2026-12-14 10:00:00", "Shutdown");
    table.SetCell(Comment, 1, "end of day");
    Daily("10:00:30", "Monday", "Lock");
    Counter("00:10:00", "Log off");
    Once("2026-12-14 10:01:30", "Restart"); // due in the tick's own second
    Once("2026-12-14 11:00:00", "Hibernate");
    Tick(At(kMonday, 9, 59, 0));
    Tick(At(kMonday, 10, 1, 30, 200)); // ninety seconds stopped

    EXPECT_EQ((Calls{"save", "restart", "save"}), power.calls) << "nothing late, the daily clock not made up";
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(Cell(ActiveFlag, 1), "0");
    EXPECT_EQ(table.Image(ActiveImage, 1), Image::Inactive);
    EXPECT_EQ(Cell(ActiveFlag, 4), "1");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1][0][ActiveFlag], "0");
    EXPECT_EQ(Cell(TriggerValue, 3), "00:09:58");
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "Missed: Shutdown at 2026-12-14 10:00:00 (end of day); the computer was asleep or its "
                           "clock changed.",
                           "Missed: Lock at 2026-12-14 10:00:30; the computer was asleep or its clock changed."}));
    Tick(At(kMonday, 10, 1, 31));
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(saved.size(), 2u);
}

// The hour that the clocks skip when daylight saving time begins passes in
// a second: what falls into it runs at its end, and nothing is missed. The
// same jump without daylight saving time is a clock set forward.
TEST_F(SchedulerTick, ClocksInTheHourThatDaylightSavingTimeSkipsRunAtItsEnd)
{
    Once("2026-12-14 02:30:00", "Shutdown");
    Daily("02:30:00", "Monday", "Lock");
    Counter("00:10:00", "Log off");
    Tick(At(kMonday, 1, 59, 59));
    readings.daylightSavingSeconds = 3600;
    Tick(At(kMonday, 3, 0, 0));
    EXPECT_EQ((Calls{"save", "shutdown", "lock"}), power.calls);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Cell(TriggerValue, 2), "00:09:58") << "a counter counts the one second that passed";
    Tick(At(kMonday, 3, 0, 1));
    EXPECT_EQ(power.calls.size(), 3u);
}

// A sleep of less than a minute is no late tick: on waking, an operation
// due meanwhile must not run at once (a shutdown as the lid opens).
TEST_F(SchedulerTick, ClocksDueWhileTheComputerSleptAreMissedHoweverShortTheSleep)
{
    Once("2026-12-14 10:00:00", "Shutdown");
    Daily("10:00:05", "Monday", "Lock");
    Counter("00:10:00", "Log off");
    Once("2026-12-14 10:00:20", "Restart"); // due in the first second awake
    readings.suspendedMilliseconds = 5'000; // asleep before the program ran
    Tick(At(kMonday, 9, 59, 50));
    readings.suspendedMilliseconds = 5'000 + 29'400;
    Tick(At(kMonday, 10, 0, 20, 100)); // twenty-nine seconds asleep
    EXPECT_EQ((Calls{"save", "restart", "save"}), power.calls) << "nothing due during the sleep ran";
    EXPECT_EQ(Cell(ActiveFlag, 1), "0");
    EXPECT_EQ(notices.size(), 2u) << "the once clock and the daily one";
    EXPECT_EQ(Cell(TriggerValue, 3), "00:09:58") << "a counter stands still while the computer sleeps";
}

// A once clock that passed before the start waits on, active, and the user
// hears of it once; what passed while nothing was armed is not missed.
TEST_F(SchedulerTick, WhatPassedBeforeTheStartIsToldOnceAndWhileNothingWasArmedIsNotMissed)
{
    Once("2026-12-14 10:00:00", "Shutdown");
    table.SetCell(Comment, 1, "backup");
    Once("2026-12-14 11:00:00", "Restart");
    Once("2026-12-14 12:30:00", "Lock");
    readings.now = At(kMonday, 10, 29, 59);
    scheduler.CoverUpToNow(); // the program starts
    Tick(At(kMonday, 10, 30, 0));
    EXPECT_EQ(notices, std::vector<std::string>{"Missed: Shutdown at 2026-12-14 10:00:00 (backup); Quorvane was not "
                                                "running then. The clock stays in the schedule until you edit or "
                                                "delete it."});
    Tick(At(kMonday, 10, 30, 1));
    readings.now = At(kMonday, 11, 59, 59);
    scheduler.CoverUpToNow(); // armed again after a pause
    Tick(At(kMonday, 12, 0, 0));
    EXPECT_EQ(Rows()[0][ActiveFlag], "1");
    EXPECT_EQ(Rows()[1][ActiveFlag], "1");
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(power.calls.empty());
    notices.clear();
    // Started, then stopped before the first tick: a gap like any other.
    readings.now = At(kMonday, 12, 0, 1);
    scheduler.CoverUpToNow();
    Tick(At(kMonday, 13, 0, 0));
    EXPECT_EQ(Rows()[2][ActiveFlag], "0");
    EXPECT_EQ(notices.size(), 1u);
}

// A tick that comes late (a busy or stopped process) still finds the span
// reached, up to a minute after it, as a late tick fires a once clock.
TEST_F(SchedulerTick, IdleClockFoundLateFiresUpToAMinuteAfterItsSpan)
{
    Idle("00:05:00", "Lock");
    Idle("00:05:00", "Log off");
    table.SetCell(ActiveFlag, 2, "0");
    for (const std::int32_t idle : {298'900, 302'500, 303'500})
        readings.idleMilliseconds = idle, Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(power.calls, Calls{"lock"}) << "once, in the first late tick";
    table.SetCell(ActiveFlag, 1, "0");
    table.SetCell(ActiveFlag, 2, "1");
    for (const std::int32_t idle : {1'000, 298'000, 361'000})
        readings.idleMilliseconds = idle, Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(power.calls, Calls{"lock"}) << "more than a minute late is a stretch gone by";
}

TEST_F(SchedulerTick, IdleClockFiresOncePerStretchOfIdleness)
{
    Idle("00:10:00", "Lock");
    Idle("00:10:00", "Log off");
    table.SetCell(ActiveFlag, 2, "0");
    for (const std::int32_t idle : {599'500, 600'400, 900'000, 599'500, 1'000, 599'100, 600'050})
        readings.idleMilliseconds = idle, Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ(power.calls, Calls(2, "lock"));
    // Made active in the middle of a stretch, a clock still fires once in it.
    table.SetCell(ActiveFlag, 2, "1");
    for (const std::int32_t idle : {600'500, 600'900})
        readings.idleMilliseconds = idle, Tick(At(kMonday, 9, 0, 0));
    EXPECT_EQ((Calls{"lock", "lock", "logoff"}), power.calls);
}

TEST_F(SchedulerTick, DailyClockFiresAtMostOncePerCalendarDay)
{
    Daily("02:30:00", "Sunday,Monday", "Lock");
    const struct {
        DateTime now;
        std::size_t locks;
    } ticks[] = {
        {At(kSunday, 2, 30, 0), 1},      {At(kSunday, 2, 30, 1), 1},
        {At(kSunday, 2, 29, 59), 1},                                  // the clock set back by two seconds
        {At(kSunday, 2, 30, 0), 1},      {At(kSunday, 1, 59, 59), 1}, // the hour repeated when summer time ends
        {At(kSunday, 2, 30, 0, 300), 1}, {At(kMonday, 2, 30, 0), 2},
        {At(kSunday, 2, 29, 59), 2},                                  // set back a day, to a day it ran
        {At(kSunday, 2, 30, 0), 2},      {At(kMonday, 2, 29, 59), 2}, // and forward again
        {At(kMonday, 2, 30, 0), 2},
    };
    for (const auto& t : ticks) {
        Tick(t.now);
        EXPECT_EQ(power.calls.size(), t.locks);
    }
    // Rewritten to a later time, it fires again that day.
    table.SetCell(TriggerValue, 1, "02:31:00");
    Tick(At(kMonday, 2, 31, 0));
    EXPECT_EQ(power.calls.size(), 3u);
}

// The clocks go back past a daily clock that ran: its time comes round
// again, and it neither runs nor warns a second time that day.
TEST_F(SchedulerTick, DailyClockThatRanIsNotWarnedAgainWhenTheClocksGoBack)
{
    readings.warningsOn = true;
    Daily("02:30:00", "Sunday", "Lock");
    for (const DateTime now :
         {At(kSunday, 2, 27, 0), At(kSunday, 2, 30, 0), At(kSunday, 2, 27, 30), At(kSunday, 2, 30, 0)})
        Tick(now);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(power.calls, Calls{"lock"});
}

void ExpectSameFiring(const std::optional<NextFiring>& found, const std::optional<NextFiring>& expected)
{
    ASSERT_EQ(found.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_EQ(found->at, expected->at);
    EXPECT_EQ(found->row, expected->row);
    EXPECT_EQ(found->counter, expected->counter);
    EXPECT_EQ(found->value, expected->value);
}

// The tick's own walk finds the clock that fires next as a walk over the
// table from scratch finds it once the tick is over: across firings that
// remove rows, a missed clock, counters counting down, rows of every kind.
TEST_F(SchedulerTick, TheTickForeseesTheNextClockAsAWalkFromScratchWould)
{
    readings.idleMilliseconds = 0;
    Counter("00:00:02", "Restart");
    Once("2026-12-14 10:00:05", "Shutdown");
    Once("2026-12-14 10:01:00", "Lock");
    Daily("10:00:03", "Monday", "Hibernate");
    Daily("09:00:00", "Tuesday,Friday", "Lock");
    Counter("02:00:00", "Log off");
    Counter("00:00:30", "Restart", "maybe");
    Counter("00:00:10", "Restart", "0");
    Idle("00:00:05", "Lock");
    Battery("5", "Hibernate");
    Add("15", "Count timer", "00:00:01", "Shutdown");
    Once("not a date", "Shutdown");
    const struct {
        DateTime now;
        const char* winner;
    } ticks[] = {
        {At(kMonday, 10, 0, 0), "Restart"},   {At(kMonday, 10, 0, 1), "Hibernate"}, // the counter fired
        {At(kMonday, 10, 0, 3), "Hibernate"}, // fires and is still to come in its second
        {At(kMonday, 10, 0, 4), "Shutdown"},  {At(kMonday, 10, 0, 5), "Lock"}, // a row in the middle fired
        {At(kMonday, 10, 5, 0), "Log off"},                                    // the once clock at 10:01 missed
        {At(kTuesday, 8, 0, 0), "Lock"},      {At(kTuesday, 8, 0, 1), "Lock"},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.winner);
        Tick(t.now);
        const TickOutlook* outlook = scheduler.Outlook();
        ASSERT_NE(outlook, nullptr);
        EXPECT_EQ(outlook->now, t.now);
        CellValueCache fresh;
        const std::optional<NextFiring> expected = FirstFiring(table, t.now, readings.format, fresh);
        ExpectSameFiring(outlook->next, expected);
        ASSERT_TRUE(expected);
        EXPECT_EQ(Cell(OperationName, expected->row), t.winner);
    }
    EXPECT_EQ(power.calls, (Calls{"save", "restart", "hibernate", "save", "shutdown", "save"}));
}

// Anything that changes the clocks, but the tick itself, leaves nothing
// foreseen: after the tick, while a box is open, or inside a reading.
TEST_F(SchedulerTick, WhatTheTickForesawIsDroppedWhenTheClocksChangeUnderIt)
{
    readings.warningsOn = true;
    Once("2026-12-14 12:00:00", "Shutdown");
    Counter("01:00:00", "Restart");
    Tick(At(kMonday, 10, 0, 0));
    ASSERT_NE(scheduler.Outlook(), nullptr);
    table.SetCell(OperationName, 2, "Lock");
    EXPECT_EQ(scheduler.Outlook(), nullptr) << "changed after the tick";
    Tick(At(kMonday, 10, 0, 1));
    ASSERT_NE(scheduler.Outlook(), nullptr);

    Once("2026-12-14 10:03:00", "Hibernate");
    boxes.whileOpen = [&] { table.SetCell(TriggerValue, 2, "00:00:30"); };
    Tick(At(kMonday, 10, 0, 2));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(scheduler.Outlook(), nullptr) << "a box was open";

    // A reading that lets an earlier clock be edited: the first clock was
    // foreseen before it changed.
    SchedulerServices services = Services();
    bool edit = true;
    services.read.warningsOn = [&] {
        if (std::exchange(edit, false))
            table.SetCell(TriggerValue, 1, "2026-12-14 10:00:10");
        return false;
    };
    Scheduler reading(table, services);
    Counter("00:04:00", "Lock");
    Counter("03:00:00", "Restart"); // the tick writes on after the reading
    reading.TimerAlarmTimer();
    EXPECT_EQ(reading.Outlook(), nullptr);
    reading.TimerAlarmTimer();
    ASSERT_NE(reading.Outlook(), nullptr) << "the reading edits nothing more";
    CellValueCache fresh;
    ExpectSameFiring(reading.Outlook()->next, FirstFiring(table, readings.now, readings.format, fresh));
}

} // namespace
} // namespace quorvane
