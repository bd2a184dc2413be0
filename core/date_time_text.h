#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/contract/date_time.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// Monday to Sunday, the names that the Days cell holds whatever the locale.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                                  "Friday", "Saturday", "Sunday"};

// Short date, then a blank and the long time unless the time is exactly
// midnight (milliseconds included).
std::string DateTimeText(DateTime value, const RegionalFormat& format);
// The long time of the value's time of day.
std::string TimeText(DateTime value, const RegionalFormat& format);
// A span of under a day as HH:MM:SS, whatever the regional time format: a
// 12-hour format would give twenty minutes as "12:20:00 AM".
std::string SpanText(DateTime span);
// The names of the ticked days (index 0 Monday) joined by "," without blanks.
std::string DaysText(const std::array<bool, 7>& ticked);
// The days whose names a Days text contains, without regard to letter case:
// bit 0 Monday to bit 6 Sunday. Short names such as "Mon" name no day.
std::uint8_t WeekdaysNamedIn(std::string_view text);

// The reverse conversions; throw ConversionError
// "'<text>' is not a valid date and time" / "'<text>' is not a valid time".
DateTime StrToDateTime(const std::string& text, const RegionalFormat& format);
DateTime StrToTime(const std::string& text, const RegionalFormat& format);

} // namespace quorvane
