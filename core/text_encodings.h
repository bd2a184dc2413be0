#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// Conversions of the texts that files and systems hand over into the UTF-8
// that the program holds.

void AppendUtf8(std::string& out, std::uint32_t codePoint);

// UTF-16 bytes without their mark; a lone surrogate or an odd last byte
// becomes U+FFFD.
std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian);

// Windows-1252; the five bytes that it leaves undefined map to the control
// characters of the same number.
std::string Utf8FromWindows1252(std::string_view bytes);

bool IsValidUtf8(std::string_view text);

} // namespace quorvane
