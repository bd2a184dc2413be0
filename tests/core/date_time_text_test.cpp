/*
 * Checks converting date-time values to regional text and back. DateTimeText and TimeText write
 * values in many date and time patterns, falling back to defaults where a pattern could not be
 * read back. StrToDateTime and StrToTime accept loose spacing, padding and case but refuse wrong
 * content with a fixed message. DaysText joins ticked weekdays. The main check round-trips a
 * spread of edge values through every listed format, to the second.
 */
#include "core/date_time_text.h"

#include <gtest/gtest.h>

#include "core/date_time_values.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

// Designators default to AM and PM, which kGerman, kUs and kIso use.
RegionalFormat Format(std::string date, std::string time, std::string am = "AM", std::string pm = "PM")
{
    return {std::move(date), std::move(time), std::move(am), std::move(pm)};
}

const RegionalFormat kGerman = Format("dd.MM.yyyy", "HH:mm:ss");
const RegionalFormat kUs = Format("M/d/yyyy", "h:mm:ss tt");
const RegionalFormat kIso = Format("yyyy-MM-dd", "HH:mm:ss");

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

// The value as its text keeps it: milliseconds dropped.
DateTime ToTheSecond(DateTime value)
{
    DateTimeParts p = DecodeDateTime(value);
    p.millisecond = 0;
    return EncodeDateTime(p);
}

struct NamedFormat {
    const char* name;
    RegionalFormat format;
};

// The formats cover padded and unpadded fields, dots as time separators, non-Latin separators, a
// designator before the time, lower-case designators, no separators at all, and quoted literal
// letters.
const NamedFormat kFormats[] = {
    {"de_DE", kGerman},
    {"en_US", kUs},
    {"C", kIso},
    {"en_GB", Format("dd/MM/yyyy", "HH:mm:ss")},
    {"unpadded", Format("d.M.yyyy", "H:mm:ss")},
    {"fi_FI dots", Format("d.M.yyyy", "H.mm.ss")},
    {"ja_JP", Format("yyyy\u5e74MM\u6708dd\u65e5", "HH\u6642mm\u5206ss\u79d2")},
    {"designator first", Format("yyyy/MM/dd", "tt h:mm:ss", "\uc624\uc804", "\uc624\ud6c4")},
    {"padded 12-hour, lower case", Format("dd-MM-yyyy", "hh:mm:ss tt", "am", "pm")},
    {"no separators", Format("yyyyMMdd", "HHmmss")},
    {"quoted letters", Format("dd.MM.yyyy", "'kl'. HH.mm.ss")},
};

const DateTime kValues[] = {
    At(2026, 12, 15),                 // midnight: the date alone
    At(2026, 12, 15, 0, 0, 0, 1),     // a millisecond past: written with its time
    At(2026, 12, 15, 0, 0, 1),        // a second past midnight
    At(2026, 12, 15, 0, 30),          // 12:30 AM
    At(2026, 12, 15, 12, 0, 0),       // noon
    At(2026, 12, 15, 13, 5, 9),       // afternoon, single digits
    At(2024, 2, 29, 23, 59, 59, 999), // leap day, last millisecond
    At(2026, 1, 5, 9, 8, 7, 500),     // half a second is dropped, not rounded up
    At(1, 1, 1, 1, 2, 3),             // the first year
    At(9999, 12, 31, 23, 59, 59),     // the last second
    At(1899, 12, 29, 6, 0, 0),        // before the epoch: a negative value
    At(1950, 7, 4, 11, 59, 59),       // a year that two digits would misread
};

TEST(DateTimeText, RoundTripsEveryValueInEveryFormatToTheSecond)
{
    for (const NamedFormat& f : kFormats) {
        for (const DateTime value : kValues) {
            const std::string text = DateTimeText(value, f.format);
            SCOPED_TRACE(std::string(f.name) + ": " + text);
            // The full text reads back as the value without milliseconds, and the time text reads
            // back as only the time-of-day part of that.
            EXPECT_EQ(StrToDateTime(text, f.format), ToTheSecond(value));
            const std::string time = TimeText(value, f.format);
            EXPECT_EQ(StrToTime(time, f.format), TimeOfDayPart(ToTheSecond(value))) << time;
        }
    }
}

TEST(DateTimeText, WritesTheRegionalForms)
{
    struct Case {
        RegionalFormat format;
        DateTime value;
        const char* dateTime;
        const char* time;
    };
    // Each case gives the full and the time-only text for one format and value. In kUs hour 0
    // writes as 12 AM, 12 as 12 PM and 23 as 11 PM. A value at midnight writes only its date in
    // the full text, while TimeText still writes 12:00:00 AM.
    const Case cases[] = {
        {kGerman, At(2026, 3, 5, 9, 5, 3), "05.03.2026 09:05:03", "09:05:03"},
        {kUs, At(2026, 3, 5, 9, 5, 3), "3/5/2026 9:05:03 AM", "9:05:03 AM"},
        {kUs, At(2026, 3, 5, 12, 0, 0), "3/5/2026 12:00:00 PM", "12:00:00 PM"},
        {kUs, At(2026, 3, 5, 0, 0, 1), "3/5/2026 12:00:01 AM", "12:00:01 AM"},
        {kUs, At(2026, 3, 5), "3/5/2026", "12:00:00 AM"},
        {kUs, At(2026, 3, 5, 23, 59, 59), "3/5/2026 11:59:59 PM", "11:59:59 PM"},
        {kIso, At(2026, 12, 15, 0, 0, 0, 1), "2026-12-15 00:00:00", "00:00:00"},
        {kIso, At(45, 1, 2), "0045-01-02", "00:00:00"},
        // Two-digit years are never written.
        {Format("dd/MM/yy", "HH:mm:ss"), At(2026, 12, 15, 8), "15/12/2026 08:00:00", "08:00:00"},
        // A 12-hour clock without a designator could not be read back.
        {Format("dd.MM.yyyy", "h:mm:ss"), At(2026, 12, 15, 18), "15.12.2026 18:00:00", "18:00:00"},
        // Empty designators give way to AM/PM.
        {Format("dd.MM.yyyy", "h:mm:ss tt", "", ""), At(2026, 12, 15, 18), "15.12.2026 6:00:00 PM", "6:00:00 PM"},
        // Patterns that lose a field give way to the defaults.
        {Format("dd.MM", "HH:mm"), At(2026, 12, 15, 18, 1, 2), "2026-12-15 18:01:02", "18:01:02"},
        {Format("HH:mm:ss", "dd.MM.yyyy"), At(2026, 12, 15, 18, 1, 2), "2026-12-15 18:01:02", "18:01:02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeText(c.value, c.format), c.dateTime);
        EXPECT_EQ(TimeText(c.value, c.format), c.time);
    }
}

TEST(DateTimeText, TimeTextOfASpanIsItsTimeOfDay)
{
    EXPECT_EQ(TimeText(EncodeTime(0, 20, 0, 0), kGerman), "00:20:00");
    // A negative span reads as its length; whole days are dropped.
    EXPECT_EQ(TimeText(-EncodeTime(0, 0, 1, 0), kGerman), "00:00:01");
    // 3 whole days plus 1:02:03 writes only 1:02:03 AM.
    EXPECT_EQ(TimeText(3 + EncodeTime(1, 2, 3, 0), kUs), "1:02:03 AM");
}

TEST(StrToDateTime, IsLenientAboutFormNotAboutContent)
{
    struct Case {
        RegionalFormat format;
        const char* text;
        DateTime expected;
    };
    // Accepted: unpadded fields, a time without seconds, extra blanks, lower-case or unspaced
    // designators, a 24-hour time in a 12-hour format, and two-digit years, expanded to four
    // digits.
    const Case cases[] = {
        {kGerman, "5.3.2026 9:05", At(2026, 3, 5, 9, 5)},
        {kGerman, "  15.12.2026   10:00:00  ", At(2026, 12, 15, 10)},
        {kGerman, "15.12.2026", At(2026, 12, 15)},
        {kUs, "12/15/2026 9:05:03 pm", At(2026, 12, 15, 21, 5, 3)},
        {kUs, "12/15/2026 9:05 PM", At(2026, 12, 15, 21, 5)},
        {kUs, "12/15/2026 9:05:03PM", At(2026, 12, 15, 21, 5, 3)},
        {kUs, "12/15/2026 12:00:00 am", At(2026, 12, 15, 0)},
        {kUs, "12/15/2026 13:00:00", At(2026, 12, 15, 13)},
        {kUs, "12/15/26", At(2026, 12, 15)},
        {kUs, "12/15/99", At(1999, 12, 15)},
        {kIso, "2026-1-5 7:08:09", At(2026, 1, 5, 7, 8, 9)},
        {Format("yyyyMMdd", "HHmmss"), "20261215 235959", At(2026, 12, 15, 23, 59, 59)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToDateTime(c.text, c.format), c.expected) << c.text;
}

TEST(StrToTime, IsLenientAboutFormNotAboutContent)
{
    // A time without seconds reads with zero seconds; "12:30 am" and "0:30:00 AM" both read as
    // half past midnight.
    EXPECT_EQ(StrToTime("9:05", kGerman), EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(StrToTime(" 09:05:07 ", kGerman), EncodeTime(9, 5, 7, 0));
    EXPECT_EQ(StrToTime("12:30 am", kUs), EncodeTime(0, 30, 0, 0));
    EXPECT_EQ(StrToTime("0:30:00 AM", kUs), EncodeTime(0, 30, 0, 0));
    EXPECT_EQ(StrToTime("23:59:59", kIso), EncodeTime(23, 59, 59, 0));
}

// Passes only when parse throws ConversionError whose message quotes the text and ends with
// `ending`; an accepted text is a failure.
template <typename F> void ExpectRefusal(F parse, const std::string& text, const std::string& ending)
{
    try {
        parse(text);
        ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.what(), "'" + text + "' " + ending);
    }
}

TEST(StrToDateTime, RefusesGarbageWithItsMessage)
{
    // Refused are empty or blank text, trailing words, an hour without minutes, a T separator,
    // impossible months and days, three-digit months, five-digit or zero years, and out-of-range
    // times. So are a designator the format lacks or one that contradicts the hour, a time without
    // a date, and another format's separators.
    const std::pair<RegionalFormat, const char*> cases[] = {
        {kIso, ""},
        {kIso, "   "},
        {kIso, "abc"},
        {kIso, "2026-12-15x"},
        {kIso, "2026-12-15 10:00:00 x"},
        {kIso, "2026-12-15 10"},
        {kIso, "2026-12-15T10:00:00"},
        {kIso, "2026-13-01"},
        {kIso, "2026-02-29"},
        {kIso, "2026-012-15"},
        {kIso, "12026-12-15"},
        {kIso, "0000-12-15"},
        {kIso, "2026-12-15 24:00:00"},
        {kIso, "2026-12-15 10:60:00"},
        {kIso, "2026-12-15 10:00:60"},
        {kIso, "2026-12-15 -1:00:00"},
        {kIso, "2026-12-15 10:00:00 PM"},
        {kIso, "10:00:00"},
        {kUs, "12/15/2026 13:00:00 AM"},
        {kUs, "12/15/2026 0:00:00 PM"},
        {kUs, "12/15/2026 PM"},
        {kGerman, "15.12.2026 10.00.00"},
        {kGerman, "2026-12-15"},
    };
    for (const auto& [format, text] : cases)
        ExpectRefusal([&](const std::string& t) { return StrToDateTime(t, format); }, text,
                      "is not a valid date and time");
}

TEST(StrToTime, RefusesGarbageAndDateTimesWithItsMessage)
{
    const RegionalFormat finnish = Format("d.M.yyyy", "H.mm.ss");
    // StrToTime refuses any date, even in the Finnish-style format whose time separator is the
    // same dot as its date's.
    const std::pair<RegionalFormat, const char*> cases[] = {
        {kIso, ""},
        {kIso, "x"},
        {kIso, "10"},
        {kIso, "25:00:00"},
        {kIso, "10:00:00 AM"},
        {kIso, "10:00:00:00"},
        {kIso, "2026-12-15 10:00:00"},
        {kIso, "2026-12-15"},
        {kGerman, "15.12.2026 10:00:00"},
        {kUs, "12/15/2026 9:05:03 AM"},
        {finnish, "15.12.2026 10.00.00"},
        {finnish, "15.12.2026"},
    };
    // It also refuses an hour alone, four time fields, hour 25, and a designator the format lacks.
    for (const auto& [format, text] : cases)
        ExpectRefusal([&](const std::string& t) { return StrToTime(t, format); }, text, "is not a valid time");
}

TEST(DaysText, JoinsTickedDaysMondayFirst)
{
    // The seven flags run Monday to Sunday, and ticked names are joined by commas with no blank;
    // no ticked day gives empty text.
    EXPECT_EQ(DaysText({true, false, true, false, true, false, false}), "Monday,Wednesday,Friday");
    EXPECT_EQ(DaysText({false, false, false, false, false, false, true}), "Sunday");
    EXPECT_EQ(DaysText({}), "");
    EXPECT_EQ(DaysText({true, true, true, true, true, true, true}),
              "Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday");
}

} // namespace
} // namespace quorvane
