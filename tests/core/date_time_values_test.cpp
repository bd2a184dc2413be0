/*
 * Checks the numeric date-time values: whole days from the epoch plus the fraction of a day.
 * Encoding refuses impossible parts, and decoding rounds to the millisecond. Negative values
 * decode to the time of their length, and weekdays use ISO numbering. Millisecond rounding must
 * match llround.
 */
#include "core/date_time_values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

TEST(DateTimeValues, EpochAndKnownDates)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // The next checks show that day zero is two days before the first of January 1900 and that
    // 18:00 is three quarters of a day.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2025, 12, 24), 46015.0);
    EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    EXPECT_THROW(EncodeDate(2025, 2, 29), ConversionError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), ConversionError);
}

TEST(DateTimeValues, DecodeRoundsToTheMillisecond)
{
    // 0.4 ms past a leap day's last millisecond still rounds down to 23:59:59.999.
    const DateTime value = EncodeDateTime({2024, 2, 29, 23, 59, 59, 999}) + 0.4 / kMillisecondsPerDay;
    const DateTimeParts p = DecodeDateTime(value);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.millisecond, 999);
    // 0.6 ms more rounds into the next day.
    const DateTimeParts next = DecodeDateTime(value + 0.6 / kMillisecondsPerDay);
    EXPECT_EQ(next.month, 3);
    EXPECT_EQ(next.day, 1);
    EXPECT_EQ(next.hour, 0);
}

TEST(DateTimeValues, NegativeTimeDecodesAsItsAbsoluteValue)
{
    // 0:05 minus 0:09:30 is minus 4:30, decoded as 4 minutes 30 seconds; minus 2.5 days keeps only
    // its half day, 12 hours.
    const DateTimeParts p = DecodeTime(EncodeTime(0, 5, 0, 0) - EncodeTime(0, 9, 30, 0));
    EXPECT_EQ(p.hour, 0);
    EXPECT_EQ(p.minute, 4);
    EXPECT_EQ(p.second, 30);
    const DateTimeParts days = DecodeTime(-2.5);
    EXPECT_EQ(days.hour, 12);
}

TEST(DateTimeValues, IsoWeekday)
{
    EXPECT_EQ(IsoWeekday(EncodeDate(1899, 12, 30)), 6); // Saturday
    EXPECT_EQ(IsoWeekday(EncodeDate(2026, 12, 14)), 1); // Monday
    EXPECT_EQ(IsoWeekday(EncodeDateTime({2026, 12, 20, 23, 59, 59, 0})), 7);
}

TEST(DateTimeValues, SubtractOneSecondIsExact)
{
    // Ten single-second steps from 10 seconds must land on exactly zero milliseconds.
    DateTime t = EncodeTime(0, 0, 10, 0);
    for (int i = 0; i < 10; ++i)
        t = SubtractOneSecond(t);
    const DateTimeParts p = DecodeTime(t);
    EXPECT_EQ(p.hour + p.minute + p.second + p.millisecond, 0);
    EXPECT_EQ(ToMilliseconds(t), 0);
}

// Rounding is done without llround where that is exact; it must round as
// llround does, halves away from zero, on both sides of every boundary.
TEST(DateTimeValues, MillisecondsRoundAsLlroundDoes)
{
    const double day = static_cast<double>(kMillisecondsPerDay);
    // The values include signed zero, huge and tiny magnitudes, and each half-millisecond case
    // with its two neighbouring doubles, for both signs.
    std::vector<double> values = {0.0, -0.0, 1e300, -1e300, 1e-300, 46015.75, -46015.75, 2958465.99999999};
    for (double ms : {0.5, 1.5, 2.5, 999.5, 0.49999999999999994, 86'399'999.5, 1e15 + 0.5, 4503599627370495.5})
        for (double sign : {1.0, -1.0}) {
            values.push_back(sign * ms / day);
            values.push_back(std::nextafter(sign * ms / day, 0.0));
            values.push_back(std::nextafter(sign * ms / day, sign * 1e300));
        }
    for (double value : values)
        EXPECT_EQ(ToMilliseconds(value), std::llround(value * day)) << value;
}

} // namespace
} // namespace quorvane
