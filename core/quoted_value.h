#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// A value as a message quotes it: between single quotes, at most its first
// 40 characters followed by "…", with control bytes shown as \0 or \xNN so
// that the message stays short and every byte of it is visible.
std::string QuotedValue(std::string_view text);

} // namespace quorvane
