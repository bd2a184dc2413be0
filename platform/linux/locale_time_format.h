#pragma once

#include <string>
#include <string_view>

#include "platform/contract/regional_format.h"

namespace quorvane::linux_backend {

// What the C library tells of an LC_TIME locale (nl_langinfo).
struct LocaleTimeInfo {
    std::string name;           // "de_DE.UTF-8", "C", ...
    std::string dateFormat;     // D_FMT
    std::string timeFormat;     // T_FMT
    std::string timeFormatAmPm; // T_FMT_AMPM, what %r stands for
    std::string am;             // AM_STR
    std::string pm;             // PM_STR
};

// Our patterns from a locale's strftime formats:
// - the C and POSIX locales give yyyy-MM-dd and HH:mm:ss: their "%m/%d/%y"
//   is a placeholder, not a user's choice, and we always write four-digit
//   years, so the unambiguous ISO order serves better;
// - years are always four digits (%y and %Y alike);
// - month-first dates with "/" (en_US "%m/%d/%Y") and 12-hour hours (%I)
//   drop the leading zeros, as users of those forms write them: M/d/yyyy,
//   h:mm:ss tt;
// - time zones and weekday names are left out; a format without seconds gets
//   them after the minutes; one that names months or uses other
//   conversions we cannot write gives way to the C default for that part;
// - a 12-hour format without designators gets "AM" and "PM".
RegionalFormat RegionalFormatFromLocale(const LocaleTimeInfo& info);

// The two halves; empty when the format cannot be expressed.
std::string DatePatternFromStrftime(std::string_view format);
std::string TimePatternFromStrftime(std::string_view format, std::string_view amPmFormat);

} // namespace quorvane::linux_backend
