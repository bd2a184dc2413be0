#pragma once

#include <string>

// The program's texts are UTF-8; Win32 speaks UTF-16.
namespace quorvane::windows_backend {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// The system's own words for a Win32 error number, without the line break
// that FormatMessage ends them with.
std::string SystemErrorText(unsigned long error);

} // namespace quorvane::windows_backend
