#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// "0" and "1" (and other whole numbers), "true" and "false" in any case.
// Throws ConversionError "'<text>' is not a valid boolean value".
bool StrToBool(const std::string& text);
// The same, none where StrToBool throws.
std::optional<bool> TryStrToBool(const std::string& text);

// A decimal 32-bit integer, optionally signed, also "$"-prefixed hex.
// Throws ConversionError "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);

// Plain ASCII letter lower-casing; the program's fixed texts are ASCII.
std::string LowerCase(std::string text);

// Whether word stands anywhere in text, ASCII letters compared without
// regard to case (weekday names in a clock's Days cell).
bool ContainsIgnoringCase(std::string_view text, std::string_view word);

} // namespace quorvane
