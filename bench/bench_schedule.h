#pragma once

// Schedules of many active clocks of every kind for the benchmarks, none of
// which warns or fires for hours after `now`: "Once" clocks a year ahead,
// "Daily" clocks six hours away on every weekday, counters of some twenty
// hours, idle clocks of an hour (the benchmarks report no idle time) and
// battery clocks (the benchmarks report mains power).
#include <string>
#include <string_view>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/schedule_table.h"

namespace quorvane::bench {

inline void FillSchedule(ScheduleTable& table, int clocks, DateTime now, const RegionalFormat& format)
{
    table.Reset();
    const DateTimeParts today = DecodeDateTime(now);
    const int dailyHour = (today.hour + 6) % 24;
    for (int i = 0; i < clocks; ++i) {
        const int row = table.RowToWrite(true);
        const int minute = i % 60;
        std::string_view kind;
        std::string occurrence, schedule, trigger, days;
        switch (i % 5) {
        case 0:
            kind = ClockKind::SpecificTime;
            occurrence = "Once";
            trigger = DateTimeText(EncodeDateTime({today.year + 1, 1 + i % 12, 1 + i % 28, 8, minute, 30, 0}), format);
            schedule = trigger;
            break;
        case 1:
            kind = ClockKind::SpecificTime;
            occurrence = "Daily";
            days = "Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday";
            trigger = TimeText(EncodeTime(dailyHour, minute, 0, 0), format);
            schedule = "Each " + days + " at " + trigger;
            break;
        case 2:
            kind = ClockKind::IdleTime;
            occurrence = "Idle time";
            trigger = TimeText(EncodeTime(1, minute, 0, 0), format);
            schedule = trigger;
            break;
        case 3:
            kind = ClockKind::BatteryPercentage;
            occurrence = "Battery percentage";
            trigger = std::to_string(5 + i % 90);
            schedule = "When power is at " + trigger + "%";
            break;
        default:
            kind = ClockKind::Counter;
            occurrence = "Count timer";
            trigger = TimeText(EncodeTime(20 + i % 3, minute, 0, 0), format);
            schedule = trigger;
            days = DateTimeText(now, format); // when it was set
            break;
        }
        table.SetImageCell(OperationImage, row, i % 5);
        table.SetCell(Occurrence, row, occurrence + std::string(kCentreMarkup));
        table.SetCell(Schedule, row, schedule);
        table.SetCell(Comment, row, "clock " + std::to_string(i + 1));
        table.SetImageCell(ActiveImage, row, Image::Active);
        table.SetCell(KindCode, row, std::string(kind));
        table.SetCell(ActiveFlag, row, "1");
        table.SetCell(OperationName, row, std::string(kOperationNames[i % 5]));
        table.SetCell(TriggerValue, row, trigger);
        table.SetCell(Days, row, days);
        table.SetCell(WarnedFlag, row, "0");
    }
}

} // namespace quorvane::bench
