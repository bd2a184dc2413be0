// One tick over tables of active clocks of every kind, none of which warns
// or fires, so that the figure is the cost of visiting and converting.
#include <benchmark/benchmark.h>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/scheduler_tick.h"

namespace quorvane {
namespace {

// Allows every operation and only counts requests, so a fired clock shows up as calls != 0 instead
// of acting on the machine.
class NoPower : public PowerControl {
public:
    int calls = 0;
    bool HibernateAllowed() override { return true; }
    bool ShutdownAllowed() override { return true; }
    void Shutdown(PowerOutcomeHandler) override { ++calls; }
    void Restart(PowerOutcomeHandler) override { ++calls; }
    void LogOff(PowerOutcomeHandler) override { ++calls; }
    void Lock(PowerOutcomeHandler) override { ++calls; }
    void Hibernate(PowerOutcomeHandler) override { ++calls; }
    void EnableShutdownPrivilege() override {}
};

// Counts messages and answers Ok at once, so a warning never blocks the loop and is caught after
// it.
class NoBoxes : public MessageBoxes {
public:
    int shown = 0;
    MessageResult Show(const std::string&, const std::string&, MessageIcon, MessageButtons) override
    {
        ++shown;
        return MessageResult::Ok;
    }
};

// Two formats picked by the template's index: year-first dates with a 24-hour time, and
// month-first dates with a 12-hour time and AM/PM markers.
const RegionalFormat kFormats[] = {
    {"yyyy-MM-dd", "HH:mm:ss", "AM", "PM"},
    {"M/d/yyyy", "h:mm:ss tt", "AM", "PM"},
};

// Unlike the shared schedule, the texts are fixed and do not depend on the clock, matching the
// fixed moment that the tick reads.
void Fill(ScheduleTable& table, int clocks, const RegionalFormat& format)
{
    table.Reset();
    for (int i = 0; i < clocks; ++i) {
        const int row = table.RowToWrite(true);
        // Minutes i % 60 make the texts differ from row to row: clock 7 triggers at minute 7.
        const int minute = i % 60;
        std::string_view kind = ClockKind::Counter;
        std::string occurrence, trigger, days;
        switch (i % 5) {
        case 0: // once, some days ahead
            kind = ClockKind::SpecificTime;
            occurrence = "Once";
            // The earliest such trigger, 2027-01-01 08:00:30, is 18 days after the readings' now.
            trigger = DateTimeText(EncodeDateTime({2027, 1 + i % 12, 1 + i % 28, 8, minute, 30, 0}), format);
            break;
        case 1: // daily, today among its days, hours away
            kind = ClockKind::SpecificTime;
            occurrence = "Daily";
            // At 18:mm, the trigger is six hours or more after the tick's noon.
            trigger = TimeText(EncodeTime(18, minute, 0, 0), format);
            days = "Monday,Wednesday,Friday";
            break;
        case 2:
            kind = ClockKind::IdleTime;
            occurrence = "Idle time";
            // Idle triggers of an hour or more are far above the 1500 ms of idle time that the
            // readings report.
            trigger = TimeText(EncodeTime(1, minute, 0, 0), format);
            break;
        case 3:
            kind = ClockKind::BatteryPercentage;
            occurrence = "Battery percentage";
            // Percentages run from 5 to 94: clock 3 gets 8.
            trigger = std::to_string(5 + i % 90);
            break;
        default:
            kind = ClockKind::Counter;
            occurrence = "Count timer";
            // Counters start at 23 hours or more; refilling every 20000 ticks takes off at most 5
            // h 33 min 20 s.
            trigger = TimeText(EncodeTime(23, minute, 0, 0), format);
            break;
        }
        // Every row uses image 0 and Shutdown; the operation never matters because nothing fires.
        table.SetImageCell(OperationImage, row, 0);
        table.SetCell(Occurrence, row, occurrence + std::string(kCentreMarkup));
        table.SetCell(Schedule, row, trigger);
        table.SetImageCell(ActiveImage, row, Image::Active);
        table.SetCell(KindCode, row, std::string(kind));
        table.SetCell(ActiveFlag, row, "1");
        table.SetCell(OperationName, row, "Shutdown");
        table.SetCell(TriggerValue, row, trigger);
        table.SetCell(Days, row, days);
        table.SetCell(WarnedFlag, row, "0");
    }
}

// The format index is a template argument, so each format registers as a benchmark of its own.
template <int FormatIndex> void BM_SchedulerTick(benchmark::State& state)
{
    const int clocks = static_cast<int>(state.range(0));
    const RegionalFormat& format = kFormats[FormatIndex];
    ScheduleTable table;
    Fill(table, clocks, format);
    NoPower power;
    NoBoxes boxes;
    TickReadings readings;
    readings.now = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0}); // a Monday
    readings.idleMilliseconds = 1500;
    readings.powerStatus = PowerStatus{1, 100};
    readings.warningsOn = true;
    readings.format = format;
    SchedulerServices services;
    services.power = &power;
    services.boxes = &boxes;
    services.read = ReadersOf(readings);
    // Any call to save marks the run as failed.
    services.save = [&] { state.SkipWithError("a clock fired"); };
    Scheduler scheduler(table, services);

    std::int64_t ticks = 0;
    for (auto _ : state) {
        // One tick, as the window's one-second timer would run it.
        scheduler.TimerAlarmTimer();
        // Counters lose a second per tick; refill long before they near zero.
        if (++ticks % 20'000 == 0) {
            state.PauseTiming();
            Fill(table, clocks, format);
            state.ResumeTiming();
        }
    }
    // Checked after timing: any power request or message voids the figure.
    if (power.calls != 0 || boxes.shown != 0)
        state.SkipWithError("a clock warned or fired");
    state.SetComplexityN(clocks);
    state.SetItemsProcessed(state.iterations() * clocks);
}

// ISO texts, and US texts with their 12-hour times.
BENCHMARK_TEMPLATE(BM_SchedulerTick, 0)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
// The same sizes in the month-first, 12-hour format, where time texts carry AM/PM.
BENCHMARK_TEMPLATE(BM_SchedulerTick, 1)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace quorvane
