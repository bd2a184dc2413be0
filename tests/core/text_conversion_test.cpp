/*
 * Tests which strings StrToBool and StrToInt accept, and that each refusal throws ConversionError
 * with a fixed message quoting the input. The quoted input is escaped and shortened, so even
 * megabyte-long or binary values give a short, printable message. The time parsers are held to the
 * same bound.
 */
#include "core/text_conversion.h"

#include <gtest/gtest.h>

#include "core/date_time_text.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

TEST(StrToBool, AcceptsFlagsNumbersAndWords)
{
    EXPECT_TRUE(StrToBool("1"));
    EXPECT_FALSE(StrToBool("0"));
    // A nonzero number other than 1 also reads as true, and both capitalised and upper-case words
    // are accepted.
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_TRUE(StrToBool("True"));
    EXPECT_FALSE(StrToBool("FALSE"));
}

TEST(StrToBool, RefusesOtherTexts)
{
    // Empty text, other words, trailing junk and a lone space are all refused rather than trimmed.
    for (const char* text : {"", "yes", "1a", " "}) {
        try {
            StrToBool(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid boolean value");
        }
    }
}

TEST(StrToInt, ParsesDecimalAndHex)
{
    EXPECT_EQ(StrToInt("15"), 15);
    EXPECT_EQ(StrToInt("-7"), -7);
    // A leading $ marks hex, so $1F is 31.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
}

TEST(StrToInt, RefusesWithTheIntegerMessage)
{
    // 2147483648 is one past the largest accepted value, so overflow gets the same message as any
    // other bad text.
    for (const char* text : {"", "abc", "1.5", "2147483648", "5 "}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

// A refused value is quoted short and visible, however long or binary.
TEST(ConversionMessages, QuoteABoundedVisiblePrefixOfTheValue)
{
    const std::string long40(40, 'a');
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {std::string(3, '\0'), "'\\0\\0\\0' is not a valid integer value"},
        {"a\x01\tb\x7F", "'a\\x01\\x09b\\x7F' is not a valid integer value"},
        {long40, "'" + long40 + "' is not a valid integer value"},
        {long40 + "b", "'" + long40 + "\u2026' is not a valid integer value"},
        {std::string(1 << 20, 'z'), "'" + std::string(40, 'z') + "\u2026' is not a valid integer value"},
        {std::string(39, 'a') + "äö", "'" + std::string(39, 'a') + "ä\u2026' is not a valid integer value"},
        {"Köln", "'Köln' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 60));
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    std::string nulls;
    for (int i = 0; i < 40; ++i)
        nulls += "\\0";
    try {
        // The limit counts input characters, not escaped output, so 40 NULs appear as 80
        // characters of escapes.
        StrToBool(std::string(1000, '\0'));
        ADD_FAILURE() << "accepted";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + nulls + "\u2026' is not a valid boolean value");
    }
    const RegionalFormat format{};
    // Unary plus turns each captureless lambda into a plain function pointer, so both items in the
    // list share one type.
    for (const auto& parse : {+[](const std::string&t, const RegionalFormat&f) { return StrToTime(t, f); },
                              +[](const std::string&t, const RegionalFormat&f) { return StrToDateTime(t, f); }}) {
        try {
            parse(std::string(1 << 20, '\x01'), format);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            // Only the length bound and the escaping are checked here, not the full wording.
            EXPECT_LT(std::string(e.what()).size(), 250u);
            EXPECT_EQ(std::string(e.what()).substr(0, 9), "'\\x01\\x01");
        }
    }
}

} // namespace
} // namespace quorvane
