#include "core/one_line_text.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(OneLineText, EveryLineBreakBecomesOneBlank)
{
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"first\r\nsecond", "first second"},
        {"a\rb\nc", "a b c"},
        {"a\n\rb", "a  b"},
        {"a\vb\fc", "a b c"},
        {"a\xC2\x85"
         "b",
         "a b"},
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a b c"},
        {"\r\n", " "},
        {"Köln € “q” \t kept", "Köln € “q” \t kept"},
        {"\xE2\x80\xA7 and \xC2\xA0 stay", "\xE2\x80\xA7 and \xC2\xA0 stay"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(OneLineText(c.text), c.line);
    }
}

} // namespace
} // namespace quorvane
