/*
 * Turns UTF-8 text into one visible line that can be cut short. PrintableLine runs OneLineText
 * first and then hides control characters. ShortenedText cuts at the byte that CharactersEnd finds
 * by counting only lead bytes.
 */
#include "core/one_line_text.h"

namespace quorvane {

std::string OneLineText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // CR LF is one break, so it gives one blank, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else if (c == '\n' || c == '\v' || c == '\f') {
            out += ' ';
        } else if (text.substr(i, 2) == "\xC2\x85") {
            out += ' ';
            ++i;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
            out += ' ';
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string PrintableLine(std::string_view text)
{
    std::string out = OneLineText(text);
    // Rewritten in place: each step writes one byte for each one or two it reads, so `to` never
    // passes `i`.
    std::size_t to = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c == '\t') {
            out[to++] = ' ';
        } else if (c < 0x20 || c == 0x7F) {
            out[to++] = '?';
        } else if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(out[i + 1]) >= 0x80) {
            out[to++] = '?';
            ++i;
        } else {
            out[to++] = out[i];
        }
    }
    out.resize(to);
    return out;
}

std::size_t CharactersEnd(std::string_view text, std::size_t characters)
{
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // This returns at the lead byte of the character after the counted ones. For "aé b" with
        // 2, it returns 3, and ShortenedText gives "aé...".
        if (counted++ == characters)
            return i;
    }
    return text.size();
}

std::string ShortenedText(std::string_view text, std::size_t mostCharacters)
{
    const std::size_t end = CharactersEnd(text, mostCharacters);
    return end < text.size() ? std::string(text.substr(0, end)) + "..." : std::string(text);
}

} // namespace quorvane
