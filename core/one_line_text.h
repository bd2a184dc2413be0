#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

// The text with every line break turned into one blank: CR LF, a lone CR or
// LF, VT, FF, NEL (U+0085), and the line and paragraph separators U+2028 and
// U+2029. A cell of the table is one line.
std::string OneLineText(std::string_view text);

// The one-line text fit to print or show among other words: a tab becomes a
// blank, and every other control character (C0, DEL, C1), which a terminal
// or a message service would act on, becomes '?'.
std::string PrintableLine(std::string_view text);

// Where the first `characters` UTF-8 characters of the text end (a byte
// index); the text's size when it holds no more.
std::size_t CharactersEnd(std::string_view text, std::size_t characters);

// At most `mostCharacters` characters of the text, cut between characters
// and ended with "..." when it was longer.
std::string ShortenedText(std::string_view text, std::size_t mostCharacters);

} // namespace quorvane
