/*
 * Checks the line and display texts. OneLineText turns every line break into one blank.
 * PrintableLine also replaces control characters. ShortenedText cuts text to a number of
 * characters.
 */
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
    // CR LF counts as one break but LF CR as two. NEL and the line and paragraph separators also
    // count. Tab, no-break space and other non-ASCII text stay.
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

// Text shown among other words (a listing, a notice) acts on nothing.
TEST(OneLineText, PrintableLineAndShortenedText)
{
    struct Case {
        std::string text;
        std::string printable;
    };
    // Tab and CR LF become blanks. NUL, ESC, BEL, DEL and the two-byte CSI each become a question
    // mark, while NEL becomes a blank.
    const Case cases[] = {
        {"a\tb", "a b"},
        {std::string("a\0b", 3), "a?b"},
        {"\x1B[2J\x07\x7F", "?[2J??"},
        {"csi \xC2\x9B"
         "2J, nel \xC2\x85.",
         "csi ?2J, nel  ."},
        {"\xC2\xA0 \xC2\xBF K\xC3\xB6ln", "\xC2\xA0 \xC2\xBF K\xC3\xB6ln"},
        {"two\r\nlines", "two lines"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintableLine(c.text), c.printable) << ::testing::PrintToString(c.text);

    // The limit counts characters, not bytes: ö and the four-byte emoji each count as one, and
    // text over the limit ends in three dots.
    EXPECT_EQ(ShortenedText("abcdef", 6), "abcdef");
    EXPECT_EQ(ShortenedText("abcdefg", 6), "abcdef...");
    EXPECT_EQ(ShortenedText("K\xC3\xB6ln\xF0\x9F\x98\x80x", 4), "K\xC3\xB6ln...") << "cut between characters";
    EXPECT_EQ(ShortenedText("K\xC3\xB6ln\xF0\x9F\x98\x80x", 5), "K\xC3\xB6ln\xF0\x9F\x98\x80...");
}

} // namespace
} // namespace quorvane
