#include <gtest/gtest.h>

#include <string>

#include "platform/contract/system_files.h"
#include "storage/schedule_file.h"

namespace quorvane {
namespace {

// Content without a byte-order mark is the system's to decode; with one,
// the mark decides.
TEST(AnsiDecoding, ContentWithoutAMarkGoesToTheSystemsCodePage)
{
    static std::string handed;
    const AnsiDecoder system = [](std::string_view bytes) {
        handed = std::string(bytes);
        return std::string("ansi,text");
    };
    EXPECT_EQ(DecodeScheduleFile("K\xF6ln,x\r\n", system).rows.at(0)[0], "ansi");
    EXPECT_EQ(handed, "K\xF6ln,x\r\n");
    handed.clear();
    EXPECT_EQ(DecodeScheduleFile("\xEF\xBB\xBFK\xC3\xB6ln,x\r\n", system).rows.at(0)[0], "K\xC3\xB6ln");
    EXPECT_EQ(DecodeScheduleFile(std::string("\xFF\xFEK\0,\0", 6), system).rows.at(0)[0], "K");
    EXPECT_EQ(handed, "");
}

// Linux has no ANSI code page: UTF-8 when valid, else Windows-1252.
TEST(AnsiDecoding, LinuxReadsUtf8WhenValidElseWindows1252)
{
    EXPECT_EQ(system_files::TextOfAnsiBytes("K\xC3\xB6ln \xE2\x82\xAC"), "K\xC3\xB6ln \xE2\x82\xAC");
    EXPECT_EQ(system_files::TextOfAnsiBytes("K\xF6ln \x80 \x93q\x94"), "Köln € “q”");
    EXPECT_EQ(system_files::TextOfAnsiBytes(""), "");
}

} // namespace
} // namespace quorvane
