// Feeds arbitrary texts to the date-time parsers. With one of the regional
// formats that platforms hand in, every accepted text must be a valid value
// that writes and reads back unchanged; with patterns made of the input,
// the parsers must merely stay safe and quick.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "platform/contract/app_error.h"

using namespace quorvane;

namespace {

const RegionalFormat kFormats[] = {
    {"dd.MM.yyyy", "HH:mm:ss", "", ""},
    {"M/d/yyyy", "h:mm:ss tt", "AM", "PM"},
    {"yyyy-MM-dd", "HH:mm:ss", "AM", "PM"},
    {"dd/MM/yyyy", "H:mm:ss", "am", "pm"},
    {"d.M.yyyy", "H.mm.ss", "", ""},
    {"yyyyMMdd", "HHmmss", "AM", "PM"},
    {"yyyy\u5e74MM\u6708dd\u65e5", "tt h\u6642mm\u5206ss\u79d2", "\u5348\u524d", "\u5348\u5f8c"},
};

void CheckRoundTrip(DateTime value, bool withDate, const RegionalFormat& format)
{
    const std::int64_t ms = ToMilliseconds(value);
    if (ms % 1000 != 0)
        std::abort(); // texts hold whole seconds
    if (withDate) {
        if (StrToDateTime(DateTimeText(value, format), format) != value)
            std::abort();
    } else {
        if (value < 0 || value >= 1 || StrToTime(TimeText(value, format), format) != value)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t selector = data[0];
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr std::size_t kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

    RegionalFormat format;
    const bool fixed = selector < 0xF0;
    if (fixed) {
        format = kFormats[selector % kFormatCount];
    } else {
        // Patterns, designators and text, one per line.
        std::string parts[5];
        std::size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            const std::size_t end = input.find('\n', start);
            if (end == std::string::npos)
                return 0;
            parts[i] = input.substr(start, end - start);
            start = end + 1;
        }
        parts[4] = input.substr(start);
        format = {parts[0], parts[1], parts[2], parts[3]};
        input = parts[4];
    }

    try {
        const DateTime value = StrToDateTime(input, format);
        if (fixed)
            CheckRoundTrip(value, true, format);
    } catch (const ConversionError&) {
    }
    try {
        const DateTime value = StrToTime(input, format);
        if (fixed)
            CheckRoundTrip(value, false, format);
    } catch (const ConversionError&) {
    }
    return 0;
}
