#pragma once

#include <cstdint>

#include "platform/contract/date_time.h"

namespace quorvane {

struct DateTimeParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Rounds to the nearest whole millisecond.
std::int64_t ToMilliseconds(DateTime value);
DateTime FromMilliseconds(std::int64_t milliseconds);

// Whether a calendar has this day: what EncodeDate accepts.
bool IsValidDate(int year, int month, int day);

// Throw ConversionError for parts outside their ranges.
DateTime EncodeDate(int year, int month, int day);
DateTime EncodeTime(int hour, int minute, int second, int millisecond);
DateTime EncodeDateTime(const DateTimeParts& parts);

// Rounds to the nearest millisecond first. The time of a negative value is
// that of its absolute value (the whole days are dropped).
DateTimeParts DecodeDateTime(DateTime value);
DateTimeParts DecodeTime(DateTime value);

// Monday 1 to Sunday 7.
int IsoWeekday(DateTime value);

DateTime DatePart(DateTime value);
DateTime TimeOfDayPart(DateTime value);

// Exact to the millisecond: rounds, then subtracts 1000 ms.
DateTime SubtractOneSecond(DateTime value);

} // namespace quorvane
