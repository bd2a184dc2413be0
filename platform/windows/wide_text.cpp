/*
 * Converts between the program's UTF-8 text and the UTF-16 that Win32 takes, and turns Win32 error
 * numbers into UTF-8 messages. Each conversion first measures with no buffer, then fills a string
 * of exactly that length. Empty input, input longer than INT_MAX, or a failed measurement gives an
 * empty string.
 */
#include "platform/windows/wide_text.h"

#include <climits>

#include <windows.h>

namespace quorvane::windows_backend {

std::wstring Widen(const std::string& utf8)
{
    // Win32 takes int lengths, so a longer input is refused rather than cut short.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(utf8.size());
    // Because an explicit length is passed, no terminator is counted, so needed is the exact
    // number of characters to write.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string Narrow(const std::wstring& utf16)
{
    if (utf16.empty() || utf16.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(utf16.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::string SystemErrorText(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates the text, and length counts its characters without the terminator.
    std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    // When the system has no words for the number, the number itself is given, as in System error
    // 1234.
    if (message.empty())
        return "System error " + std::to_string(error);
    return Narrow(message);
}

} // namespace quorvane::windows_backend
