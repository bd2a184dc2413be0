/*
 * Turns cell texts into integers and flags, and compares ASCII text without regard to case.
 * StrToInt and TryStrToBool both rely on ParseInteger, which reads decimal or hex digits into 32
 * bits. StrToInt and StrToBool turn a refusal into a ConversionError that quotes the text, while
 * TryStrToBool answers none instead.
 */
#include "core/text_conversion.h"

#include <cctype>
#include <cstdint>

#include "core/quoted_value.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

// Only leading spaces are skipped. A trailing space or any other stray character refuses the whole
// text, and so does a sign or prefix with no digits after it, such as "-" or "$".
bool ParseInteger(const std::string& text, std::int64_t& out)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        else
            return false;
        value = value * base + digit;
        // Stopping once the value passes 2^32 keeps the running value far from int64 overflow,
        // however many digits follow.
        if (value > 0x1'0000'0000LL)
            return false;
    }
    value = negative ? -value : value;
    if (base == 10 && (value < INT32_MIN || value > INT32_MAX))
        return false;
    if (base == 16 && (value < INT32_MIN || value > UINT32_MAX))
        return false;
    // Hex may use the full unsigned range, which this cast folds into 32 bits: "$FFFFFFFF" reads
    // as 4294967295 and comes out as -1.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

} // namespace

namespace {

// Only A to Z change, so the bytes of UTF-8 sequences pass through untouched.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = Fold(c);
    return text;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    // An empty word matches at position 0 of any text, even an empty one.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < word.size() && Fold(text[i + j]) == Fold(word[j]))
            ++j;
        if (j == word.size())
            return true;
    }
    return false;
}

int StrToInt(const std::string& text)
{
    std::int64_t value = 0;
    if (!ParseInteger(text, value))
        throw ConversionError(QuotedValue(text) + " is not a valid integer value");
    return static_cast<int>(value);
}

std::optional<bool> TryStrToBool(const std::string& text)
{
    // The flags the program writes, without the general path.
    if (text.size() == 1 && (text[0] == '1' || text[0] == '0'))
        return text[0] == '1';
    std::int64_t value = 0;
    // Any whole number counts, so "2" reads as true and "$0" as false.
    if (ParseInteger(text, value))
        return value != 0;
    const std::string lower = LowerCase(text);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

bool StrToBool(const std::string& text)
{
    if (const auto value = TryStrToBool(text))
        return *value;
    throw ConversionError(QuotedValue(text) + " is not a valid boolean value");
}

} // namespace quorvane
