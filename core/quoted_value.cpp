/*
 * Quotes a value for a message by walking it one character at a time, escaping control bytes and
 * stopping after a fixed number of characters.
 */
#include "core/quoted_value.h"

#include <cstdio>

namespace quorvane {
namespace {

constexpr std::size_t kShownCharacters = 40;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string QuotedValue(std::string_view text)
{
    std::string out = "'";
    std::size_t characters = 0;
    std::size_t i = 0;
    // Each pass takes one character: an escape, or a lead byte with up to three continuation
    // bytes.
    for (; i < text.size() && characters < kShownCharacters; ++characters) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) {
            out += "\\0";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
        } else {
            // A character of several bytes counts as one and is never cut.
            out += text[i++];
            for (int n = 0; n < 3 && i < text.size() && IsContinuationByte(text[i]); ++n)
                out += text[i++];
        }
    }
    // A byte left over means the text was cut.
    if (i < text.size())
        out += "\xE2\x80\xA6"; // …
    out += '\'';
    return out;
}

} // namespace quorvane
