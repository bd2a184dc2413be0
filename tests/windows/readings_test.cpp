/*
 * Tests the Windows readings: idle time from the tick counter and the last input, the power
 * status, the local clock, the regional date and time patterns, and the address opener. Pure
 * conversions such as TickDifference, PowerReadingOf and PatternFromLocalePicture are checked
 * against tables of cases. Backends are checked either with fake function tables, whose state the
 * tests reach through a global pointer they set and clear, or against the same reading taken
 * straight from the system.
 */
#include <climits>
#include <cmath>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

TEST(WindowsIdleTime, TickDifferenceIsModulo32BitsAndSigned)
{
    struct Case {
        DWORD now, earlier;
        std::int32_t expected;
    };
    // The difference is taken modulo 2^32 and read as signed. For example, 5 minus 0xFFFFFFF0 is 5
    // + 16 = 21, and a span of 0x80000000 or more comes out negative.
    const Case cases[] = {
        {1000, 400, 600},
        {5, 0xFFFFFFF0u, 21},        // the tick counter wrapped in between
        {100, 150, -50},             // input arrived between the two readings
        {0x80000000u, 0, INT32_MIN}, // 24.8 days and more turn negative
        {0x7FFFFFFFu, 0, INT32_MAX},
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TickDifference(c.now, c.earlier), c.expected) << c.now << " - " << c.earlier;
}

// State read and written by the two idle fakes; cbSizeSeen keeps the size the caller put into the
// structure.
struct FakeInput {
    DWORD tick = 0;
    DWORD lastInput = 0;
    BOOL succeeds = TRUE;
    UINT cbSizeSeen = 0;
};
// Set by the test for the duration of the fake calls and cleared at its end.
FakeInput* input = nullptr;

DWORD WINAPI FakeGetTickCount() { return input->tick; }
BOOL WINAPI FakeGetLastInputInfo(PLASTINPUTINFO info)
{
    input->cbSizeSeen = info->cbSize;
    if (!input->succeeds)
        return FALSE;
    info->dwTime = input->lastInput;
    return TRUE;
}

TEST(WindowsIdleTime, ReadsTickCountMinusLastInput)
{
    FakeInput state;
    input = &state;
    // The source is given the fakes in place of GetTickCount and GetLastInputInfo.
    auto idle = CreateIdleTimeSource({&FakeGetTickCount, &FakeGetLastInputInfo});

    state.tick = 10;
    state.lastInput = 0xFFFFFC18u; // 1000 ms before the counter wrapped
    // 10 minus 0xFFFFFC18 modulo 2^32 is 10 + 1000 = 1010.
    EXPECT_EQ(idle->IdleMilliseconds(), 1010);
    // The caller has to fill cbSize with the structure's size, 8 bytes, before the call.
    EXPECT_EQ(state.cbSizeSeen, 8u);

    state.succeeds = FALSE;
    // A failing GetLastInputInfo gives no reading rather than a number.
    EXPECT_EQ(idle->IdleMilliseconds(), std::nullopt);
    input = nullptr;
}

TEST(WindowsIdleTime, RealReadingIsTheSpanSinceTheLastInput)
{
    LASTINPUTINFO last{};
    last.cbSize = sizeof last;
    ASSERT_TRUE(GetLastInputInfo(&last));
    // The reading is bracketed by two tick counts, so it must lie between the spans from the last
    // input to each of them.
    const DWORD before = GetTickCount();
    const auto idle = CreateIdleTimeSource()->IdleMilliseconds();
    const DWORD after = GetTickCount();
    LASTINPUTINFO again{};
    again.cbSize = sizeof again;
    ASSERT_TRUE(GetLastInputInfo(&again));
    // If the last input changed, the bounds no longer apply, so the test is skipped rather than
    // failed.
    if (again.dwTime != last.dwTime)
        GTEST_SKIP() << "input arrived during the reading";

    ASSERT_TRUE(idle.has_value());
    EXPECT_GE(*idle, TickDifference(before, last.dwTime));
    EXPECT_LE(*idle, TickDifference(after, last.dwTime));
}

// Renders a reading as "line/percent", or as "unavailable" when there is none, so cases compare as
// text.
std::string Text(const std::optional<PowerStatus>& status)
{
    if (!status)
        return "unavailable";
    return std::to_string(status->acLineStatus) + "/" + std::to_string(status->batteryLifePercent);
}

TEST(WindowsPowerStatus, OnlyARealBatteryLevelOrTheMainsIsAReading)
{
    struct Case {
        const char* name;
        BYTE line, flag, percent;
        const char* expected;
    };
    // A reading needs a line status of 0 or 1 and a battery not flagged as absent. On battery the
    // percent must also be 0 to 100, while on mains an unknown level of 255 is passed through.
    const Case cases[] = {
        {"no battery", 1, 128, 255, "unavailable"},
        {"no battery, line unknown", 255, 128, 255, "unavailable"},
        {"flag unknown on mains", 1, 255, 255, "1/255"},
        {"line unknown", 255, 1, 80, "unavailable"},
        {"on battery, level unknown", 0, 255, 255, "unavailable"},
        {"on battery", 0, 1, 80, "0/80"},
        {"on battery, low", 0, 2 | 4, 3, "0/3"},
        {"charging", 1, 8, 55, "1/55"},
        {"full on mains", 1, 1, 100, "1/100"},
        {"on battery beyond the scale", 0, 1, 150, "unavailable"},
        {"a line status no system means", 7, 1, 40, "unavailable"},
    };
    for (const auto& c : cases) {
        SYSTEM_POWER_STATUS status{};
        status.ACLineStatus = c.line;
        status.BatteryFlag = c.flag;
        status.BatteryLifePercent = c.percent;
        EXPECT_EQ(Text(PowerReadingOf(status)), c.expected) << c.name;
    }
}

TEST(WindowsPowerStatus, RealReadingIsInRangeAndTheSystemsOwn)
{
    // The backend's reading must equal what PowerReadingOf makes of a direct GetSystemPowerStatus
    // call, and it must stay within the values the table test allows.
    auto status = CreatePowerStatusSource()->Read();
    SYSTEM_POWER_STATUS direct{};
    ASSERT_TRUE(GetSystemPowerStatus(&direct));
    EXPECT_EQ(Text(status), Text(PowerReadingOf(direct)));
    // With no reading on this machine, there is nothing to range-check.
    if (!status)
        return;
    EXPECT_TRUE(status->acLineStatus == 0 || status->acLineStatus == 1 || status->acLineStatus == 255)
        << int(status->acLineStatus);
    EXPECT_TRUE(status->batteryLifePercent <= 100 || status->batteryLifePercent == 255)
        << int(status->batteryLifePercent);
}

TEST(WindowsLocalClock, AgreesWithTheRuntimesLocalTime)
{
    // Builds the expected moment from the C runtime's local time, converting tm's years since 1900
    // and its zero-based month.
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ASSERT_EQ(localtime_s(&local, &seconds), 0);
    DateTimeParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec;
    const DateTime expected = EncodeDateTime(p);
    const DateTime now = CreateLocalClock()->Now();
    // DateTime differences are in days, so multiplying by 86400 gives seconds; three seconds of
    // slack covers the clock moving between the two readings.
    EXPECT_LT(std::fabs(now - expected) * 86400.0, 3.0);
}

TEST(WindowsRegionalFormat, LocalePicturesBecomeOurPatterns)
{
    struct Case {
        const char* picture;
        const char* pattern;
    };
    // Year runs are cut to yy or yyyy, month names become numeric MM, and day names and eras are
    // dropped along with their separator. A single t becomes tt, and quotes stay only around
    // literals holding ASCII letters. A quote mark inside a literal is wrapped in the other kind
    // of quote: "H''mm" gives H"'"mm, and a bare " gives H'"'mm.
    const Case cases[] = {
        {"M/d/yyyy", "M/d/yyyy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"yyyy-MM-dd", "yyyy-MM-dd"},
        {"d/MM/yy", "d/MM/yy"},
        {"y/M/d", "yy/M/d"},
        {"yyyyy.MM.dd", "yyyy.MM.dd"},
        {"dd-MMM-yy", "dd-MM-yy"},
        {"ddd dd/MM/yyyy", "dd/MM/yyyy"},
        {"gg yyyy/M/d", "yyyy/M/d"},
        {"yyyy. MM. dd.", "yyyy. MM. dd."},
        // A dropped day name or era takes its separator along, not a full stop.
        {"ddd, dd/MM/yyyy", "dd/MM/yyyy"},
        {"dddd, d MMMM yyyy", "d MM yyyy"},
        {"dd/MM/yyyy dddd", "dd/MM/yyyy"},
        {"yyyy. MM. dd. dddd", "yyyy. MM. dd."},
        {"gg, dddd. yyyy-MM-dd", "yyyy-MM-dd"},
        {"d MMMM, dddd yyyy", "d MM yyyy"},
        {"yyyy/MM/dd', 'dddd", "yyyy/MM/dd"},
        {"d' de 'MMMM' de 'yyyy dddd", "d' de 'MM' de 'yyyy"},
        {"yyyy'\xe5\xb9\xb4'M'\xe6\x9c\x88'd'\xe6\x97\xa5'", "yyyy\xe5\xb9\xb4M\xe6\x9c\x88"
                                                             "d\xe6\x97\xa5"},
        {"h:mm:ss tt", "h:mm:ss tt"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"tt h:mm:ss", "tt h:mm:ss"},
        {"H.mm.ss", "H.mm.ss"},
        {"hh:mm:ss t", "hh:mm:ss tt"},
        {"HH' h 'mm' min 'ss' s'", "HH' h 'mm' min 'ss' s'"},
        {"HH:mm:ss 'Uhr'", "HH:mm:ss 'Uhr'"},
        {"d.M.yyyy '\xd0\xb3.'", "d.M.yyyy \xd0\xb3."},
        {"H:mm:ss'-'", "H:mm:ss-"},
        {"H''mm", "H\"'\"mm"},
        {"H'o''clock'", "H\"o'clock\""},
        {"H\"mm", "H'\"'mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatternFromLocalePicture(c.picture), c.pattern) << c.picture;
}

TEST(WindowsRegionalFormat, UserLocaleGivesDateAndTimePatterns)
{
    // Reads the user's real locale, so only the shape of the patterns is checked, not their exact
    // text.
    const RegionalFormat format = CreateRegionalFormatSource()->Current();
    // Each holds its fields, and outside quotes no letter that is not one of ours.
    for (const std::string* pattern : {&format.shortDate, &format.longTime}) {
        char quote = 0;
        for (char c : *pattern) {
            // A quote opens only when none is open and closes only on the same mark, so a ' inside
            // "..." stays literal.
            if (c == '\'' || c == '"')
                quote = quote == 0 ? c : (quote == c ? 0 : quote);
            else if (quote == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                // Any unquoted letter must be one the pattern parser knows.
                EXPECT_NE(std::string("dMyhHmst").find(c), std::string::npos) << *pattern;
            }
        }
    }
    EXPECT_NE(format.shortDate.find('d'), std::string::npos) << format.shortDate;
    EXPECT_NE(format.shortDate.find('M'), std::string::npos) << format.shortDate;
    // The check looks for "yy" rather than 'y' because year runs are cut to at least two letters.
    EXPECT_NE(format.shortDate.find("yy"), std::string::npos) << format.shortDate;
    EXPECT_NE(format.longTime.find('m'), std::string::npos) << format.longTime;
    EXPECT_NE(format.longTime.find('s'), std::string::npos) << format.longTime;

    wchar_t am[100] = {};
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_S1159, am, 100), 0);
    // The AM designator is empty exactly when the locale's own is empty.
    EXPECT_EQ(format.amDesignator.empty(), am[0] == L'\0');
}

// What the locales of Windows give, turned into our patterns, must write
// texts that read back to the same moment.
TEST(WindowsRegionalFormat, PatternsFromLocalePicturesRoundTripThroughTheTexts)
{
    struct Locale {
        const char* name;
        const char* shortDate;
        const char* longTime;
        const char* am;
        const char* pm;
    };
    // Each row holds a locale's pictures and designators as given; the last row mixes a month
    // name, a quoted apostrophe and a single t.
    const Locale locales[] = {
        {"en-US", "M/d/yyyy", "h:mm:ss tt", "AM", "PM"},
        {"de-DE", "dd.MM.yyyy", "HH:mm:ss", "", ""},
        {"ja-JP", "yyyy/MM/dd", "H:mm:ss", "\xe5\x8d\x88\xe5\x89\x8d", "\xe5\x8d\x88\xe5\xbe\x8c"},
        {"ko-KR", "yyyy-MM-dd", "tt h:mm:ss", "\xec\x98\xa4\xec\xa0\x84", "\xec\x98\xa4\xed\x9b\x84"},
        {"fr-CA", "yyyy-MM-dd", "HH' h 'mm' min 'ss' s'", "", ""},
        {"hu-HU", "yyyy. MM. dd.", "H:mm:ss", "de.", "du."},
        {"bg-BG", "d.M.yyyy '\xd0\xb3.'", "H:mm:ss '\xd1\x87.'", "", ""},
        {"en-AU", "d/MM/yyyy", "h:mm:ss tt", "am", "pm"},
        {"quoted", "dd-MMM-yy", "hh 'o''clock' mm:ss t", "AM", "PM"},
    };
    // One morning and one evening time, so both designators are written and read back, with
    // single- and two-digit months and days.
    DateTimeParts morning{2025, 3, 4, 7, 5, 9, 0};
    DateTimeParts evening{2025, 12, 24, 18, 0, 59, 0};
    for (const auto& l : locales) {
        RegionalFormat format;
        format.shortDate = PatternFromLocalePicture(l.shortDate);
        format.longTime = PatternFromLocalePicture(l.longTime);
        format.amDesignator = l.am;
        format.pmDesignator = l.pm;
        for (const DateTimeParts& parts : {morning, evening}) {
            const DateTime value = EncodeDateTime(parts);
            const std::string text = DateTimeText(value, format);
            EXPECT_EQ(StrToDateTime(text, format), value) << l.name << ": " << text;
            // The time text alone must also parse back to the time-of-day part of the same value.
            EXPECT_EQ(StrToTime(TimeText(value, format), format), TimeOfDayPart(value)) << l.name << ": " << text;
        }
    }
    RegionalFormat us;
    us.shortDate = PatternFromLocalePicture("M/d/yyyy");
    us.longTime = PatternFromLocalePicture("h:mm:ss tt");
    // No designators are set on us, so this fixed text pins the defaults RegionalFormat gives and
    // the 12-hour hour without a leading zero.
    EXPECT_EQ(DateTimeText(EncodeDateTime(evening), us), "12/24/2025 6:00:59 PM");
}

// Fields start at values the opener would not pass, so each check below proves that the call set
// them.
struct FakeShell {
    int calls = 0;
    HWND owner = reinterpret_cast<HWND>(1);
    std::wstring verb, file;
    LPCWSTR parameters = L"x", folder = L"x";
    INT show = -1;
};
FakeShell* shell = nullptr;

// Copies every argument into the state, replacing null strings with "(null)" so that verb and file
// always compare as text.
HINSTANCE WINAPI FakeShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show)
{
    ++shell->calls;
    shell->owner = owner;
    shell->verb = verb ? verb : L"(null)";
    shell->file = file ? file : L"(null)";
    shell->parameters = parameters;
    shell->folder = folder;
    shell->show = show;
    return reinterpret_cast<HINSTANCE>(2); // a failure, which nobody hears of
}

TEST(WindowsAddressOpener, HandsTheAddressToTheShellToOpen)
{
    FakeShell state;
    shell = &state;
    // The address is UTF-8 and must reach the shell converted to UTF-16, with the query part
    // untouched.
    CreateAddressOpener({&FakeShellExecuteW})->Open("https://example.org/caf\xc3\xa9?q=1&r=2");
    EXPECT_EQ(state.calls, 1);
    // No owner window, no parameters or folder, and shown normally.
    EXPECT_EQ(state.owner, nullptr);
    EXPECT_EQ(state.verb, L"open");
    EXPECT_EQ(state.file, L"https://example.org/caf\u00e9?q=1&r=2");
    EXPECT_EQ(state.parameters, nullptr);
    EXPECT_EQ(state.folder, nullptr);
    EXPECT_EQ(state.show, SW_SHOW);
    shell = nullptr;
}

} // namespace
} // namespace quorvane::windows_backend
