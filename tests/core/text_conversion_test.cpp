#include "core/text_conversion.h"

#include <gtest/gtest.h>

#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

TEST(StrToBool, AcceptsFlagsNumbersAndWords)
{
    EXPECT_TRUE(StrToBool("1"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_TRUE(StrToBool("True"));
    EXPECT_FALSE(StrToBool("FALSE"));
}

TEST(StrToBool, RefusesOtherTexts)
{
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
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
}

TEST(StrToInt, RefusesWithTheIntegerMessage)
{
    for (const char* text : {"", "abc", "1.5", "2147483648", "5 "}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

} // namespace
} // namespace quorvane
