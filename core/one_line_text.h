#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The text with every line break turned into one blank: CR LF, a lone CR or
// LF, VT, FF, NEL (U+0085), and the line and paragraph separators U+2028 and
// U+2029. A cell of the table is one line.
std::string OneLineText(std::string_view text);

} // namespace quorvane
