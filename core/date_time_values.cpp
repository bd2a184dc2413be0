/*
 * Converts between DateTime values, which count days from 1899-12-30 with the time of day as the
 * fraction, and calendar parts, weekdays and milliseconds. Each conversion reads the value through
 * ToMilliseconds first, so a value a hair off a millisecond rounds to it before being split. The
 * civil-date helpers count days from 1970-01-01, and kEpochShift moves that count to the
 * 1899-12-30 origin. Encoders throw ConversionError on out-of-range parts, and decoders read a
 * negative value's fraction as a positive time of day.
 */
#include "core/date_time_values.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1 to 12 because it indexes the table; IsValidDate checks the month before it
    // calls here.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 (proleptic Gregorian) to the given date, day 1 being 1.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March so that the leap day falls last: January and February belong
    // to the year before and become months 10 and 11 in doy.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468; // days since 1970-01-01
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochShift = DaysFromCivil(1899, 12, 30);

} // namespace

std::int64_t ToMilliseconds(DateTime value)
{
    const double ms = value * static_cast<double>(kMillisecondsPerDay);
    // Every date's milliseconds lie far inside 2^53, where a double holds
    // whole numbers exactly and the difference below is exact: rounding half
    // away from zero as llround does, without its call.
    constexpr double kExact = 9'007'199'254'740'992.0; // 2^53
    if (!(ms > -kExact && ms < kExact))
        return static_cast<std::int64_t>(std::llround(ms));
    const auto whole = static_cast<std::int64_t>(ms);
    const double fraction = ms - static_cast<double>(whole);
    // The cast truncated toward zero, so a positive fraction rounds up and a negative one rounds
    // down: 999.6 gives 1000, and -999.6 gives -1000.
    if (fraction >= 0.5)
        return whole + 1;
    if (fraction <= -0.5)
        return whole - 1;
    return whole;
}

DateTime FromMilliseconds(std::int64_t milliseconds)
{
    return static_cast<double>(milliseconds) / static_cast<double>(kMillisecondsPerDay);
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

DateTime EncodeDate(int year, int month, int day)
{
    if (!IsValidDate(year, month, day))
        throw ConversionError("Invalid argument to date encode");
    // For example, 1900-01-01 gives 2.
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                               kEpochShift);
}

DateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw ConversionError("Invalid argument to time encode");
    // For example, 13:30:15.250 gives 48,615,250 milliseconds.
    const std::int64_t ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
    return FromMilliseconds(ms);
}

DateTime EncodeDateTime(const DateTimeParts& p)
{
    const DateTime date = EncodeDate(p.year, p.month, p.day);
    const DateTime time = EncodeTime(p.hour, p.minute, p.second, p.millisecond);
    // Days before the epoch carry their time of day as a positive fraction
    // of the negative count, as the date-time convention has it.
    return date < 0 ? date - time : date + time;
}

DateTimeParts DecodeTime(DateTime value)
{
    // Taking the absolute value gives the same time of day on both sides of the origin: -1.25
    // decodes to 06:00.
    const std::int64_t ms = std::llabs(ToMilliseconds(value)) % kMillisecondsPerDay;
    DateTimeParts p;
    p.hour = static_cast<int>(ms / 3'600'000);
    p.minute = static_cast<int>(ms / 60'000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

DateTimeParts DecodeDateTime(DateTime value)
{
    DateTimeParts p = DecodeTime(value);
    const std::int64_t ms = ToMilliseconds(value);
    // Whole days toward zero: the fraction is the time of day on either side.
    const std::int64_t days = ms / kMillisecondsPerDay;
    // With -1.25, days is -1 and the date is 1899-12-29.
    CivilFromDays(days + kEpochShift, p.year, p.month, p.day);
    return p;
}

int IsoWeekday(DateTime value)
{
    const std::int64_t days = ToMilliseconds(value) / kMillisecondsPerDay;
    // 1899-12-30 was a Saturday (6).
    const std::int64_t w = ((days + 5) % 7 + 7) % 7; // 0 Monday
    return static_cast<int>(w) + 1;
}

// Rounding to the millisecond before trunc lets 1.9999999999 count as day 2, and trunc goes toward
// zero, so -1.25 gives -1.
DateTime DatePart(DateTime value) { return std::trunc(FromMilliseconds(ToMilliseconds(value))); }

DateTime TimeOfDayPart(DateTime value)
{
    // A negative value gives its positive fraction, as in DecodeTime.
    return FromMilliseconds(std::llabs(ToMilliseconds(value)) % kMillisecondsPerDay);
}

DateTime SubtractOneSecond(DateTime value) { return FromMilliseconds(ToMilliseconds(value) - 1000); }

} // namespace quorvane
