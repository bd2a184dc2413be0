/*
 * Checks that RegionalFormatFromLocale turns a locale's strftime-style date and time formats (plus
 * further texts) into a RegionalFormat whose short date, long time and AM designator patterns are
 * fixed, and that a value printed with each result parses back to itself. Two further tests set
 * LC_ALL and read through CreateRegionalFormatSource, expecting the defaults both for the C locale
 * and for a locale that is not installed.
 */
#include "platform/linux/locale_time_format.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

// Formats as glibc's locales define them; no installed locale is needed.
TEST(LocaleTimeFormat, MapsTheLocalesUsersKnow)
{
    // Each case pairs locale data with the expected short date, long time and AM designator; cases
    // with empty AM text still expect "AM", while en_GB's "am" is kept as given.
    struct Case {
        LocaleTimeInfo info;
        const char* date;
        const char* time;
        const char* am;
    };
    // Worked mappings: two-digit %y still becomes yyyy ("%d/%m/%y" gives "dd/MM/yyyy"), %r gives
    // the 12-hour "h:mm:ss tt", %-d and %e give d, weekday names and zones are dropped, "%R" gains
    // seconds, and literal letters such as "kl" are quoted; C, POSIX and C.UTF-8 give the defaults
    // despite their "%m/%d/%y".
    const Case cases[] = {
        {{"de_DE.UTF-8", "%d.%m.%Y", "%T", "", "", ""}, "dd.MM.yyyy", "HH:mm:ss", "AM"},
        {{"en_US.UTF-8", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM"}, "M/d/yyyy", "h:mm:ss tt", "AM"},
        {{"C", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM"}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
        {{"POSIX", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM"}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
        {{"C.UTF-8", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM"}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
        {{"en_GB.UTF-8", "%d/%m/%y", "%T", "%l:%M:%S %P %Z", "am", "pm"}, "dd/MM/yyyy", "HH:mm:ss", "am"},
        {{"fi_FI.UTF-8", "%d.%m.%Y", "%H.%M.%S", "", "", ""}, "dd.MM.yyyy", "HH.mm.ss", "AM"},
        {{"sv_SE.UTF-8", "%Y-%m-%d", "%H:%M:%S", "", "", ""}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
        {{"ja_JP.UTF-8", "%Y\u5e74%m\u6708%d\u65e5", "%H\u6642%M\u5206%S\u79d2", "%p%I\u6642%M\u5206%S\u79d2",
          "\u5348\u524d", "\u5348\u5f8c"},
         "yyyy\u5e74MM\u6708dd\u65e5",
         "HH\u6642mm\u5206ss\u79d2",
         "\u5348\u524d"},
        // 12-hour with a time zone: the zone is left out.
        {{"en_PH.UTF-8", "%m/%d/%Y", "%I:%M:%S %p %Z", "%I:%M:%S %p", "AM", "PM"}, "M/d/yyyy", "h:mm:ss tt", "AM"},
        {{"xx_XX.UTF-8", "%-d/%-m/%y", "%k:%M:%S", "", "", ""}, "d/M/yyyy", "H:mm:ss", "AM"},
        {{"xx_XX.UTF-8", "%A, %e.%m.%Y", "%Z %H:%M:%S", "", "", ""}, "d.MM.yyyy", "HH:mm:ss", "AM"},
        {{"xx_XX.UTF-8", "%F", "kl. %H.%M %z", "", "", ""}, "yyyy-MM-dd", "'kl'. HH.mm.ss", "AM"},
        {{"xx_XX.UTF-8", "%D", "%R", "", "", ""}, "M/d/yyyy", "HH:mm:ss", "AM"},
        {{"xx_XX.UTF-8", "%d.%m.%OC%Oy", "%I:%M:%S", "", "", ""}, "dd.MM.yyyy", "HH:mm:ss", "AM"},
        // Month names and unknown conversions give way to the defaults.
        {{"xx_XX.UTF-8", "%d %b, %Y", "%X", "", "", ""}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
        {{"xx_XX.UTF-8", "%d.%m", "%H", "", "", ""}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
        {{"xx_XX.UTF-8", "", "", "", "", ""}, "yyyy-MM-dd", "HH:mm:ss", "AM"},
    };
    for (const Case& c : cases) {
        // Several cases share the name xx_XX.UTF-8, so the trace also carries both formats to tell
        // them apart in a failure.
        SCOPED_TRACE(c.info.name + " " + c.info.dateFormat + " " + c.info.timeFormat);
        const RegionalFormat f = RegionalFormatFromLocale(c.info);
        EXPECT_EQ(f.shortDate, c.date);
        EXPECT_EQ(f.longTime, c.time);
        EXPECT_EQ(f.amDesignator, c.am);
        // Whatever the locale, the texts must read back.
        const DateTime value = EncodeDateTime({2026, 12, 5, 21, 7, 9, 0});
        // The hour 21 is past noon, so a 12-hour pattern reads back only if the PM text it prints
        // is recognised; the printed text is shown on failure.
        EXPECT_EQ(StrToDateTime(DateTimeText(value, f), f), value) << DateTimeText(value, f);
    }
}

TEST(LocaleTimeFormat, TheCLocaleOfTheMachineGivesTheDefaults)
{
    // Overwrite is 1, so this replaces any LC_ALL already set and stays in the environment for
    // later tests in the process.
    setenv("LC_ALL", "C.UTF-8", 1);
    const RegionalFormat f = CreateRegionalFormatSource()->Current();
    EXPECT_EQ(f.shortDate, "yyyy-MM-dd");
    EXPECT_EQ(f.longTime, "HH:mm:ss");
}

TEST(LocaleTimeFormat, AnUninstalledLocaleGivesTheDefaults)
{
    // A locale name no system provides: the source must fall back to the defaults instead of
    // failing.
    setenv("LC_ALL", "zz_ZZ.UTF-8", 1);
    const RegionalFormat f = CreateRegionalFormatSource()->Current();
    EXPECT_EQ(f.shortDate, "yyyy-MM-dd");
    EXPECT_EQ(f.longTime, "HH:mm:ss");
}

} // namespace
} // namespace quorvane::linux_backend
