/*
 * Gives the file helpers on Windows: flushing a file's buffers to disk, replacing one file by
 * another with a write-through move, and decoding bytes of the ANSI code page into UTF-8 text.
 * Failures set reason to the system's text for the last error and return false.
 */
#include "platform/contract/system_files.h"

#include <climits>

#include <windows.h>

#include "core/text_encodings.h"
#include "platform/windows/wide_text.h"

namespace quorvane::system_files {
namespace {

// Pieces small enough for the conversion calls; a piece ends after a line
// feed where it can, which no double-byte code page uses as a trail byte.
constexpr std::size_t kPiece = 16 * 1024 * 1024;

std::string_view NextPiece(std::string_view bytes)
{
    if (bytes.size() <= kPiece)
        return bytes;
    // Looks for the last line feed within the first kPiece bytes; with none, the piece is cut at
    // exactly kPiece bytes, which still fits in the int that the conversion calls take.
    const std::size_t lineEnd = bytes.rfind('\n', kPiece - 1);
    return bytes.substr(0, lineEnd == std::string_view::npos ? kPiece : lineEnd + 1);
}

} // namespace

bool FlushToDisk(const std::filesystem::path& file, std::string& reason)
{
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = windows_backend::SystemErrorText(GetLastError());
        return false;
    }
    const bool flushed = FlushFileBuffers(handle) != 0;
    // Read before CloseHandle, which may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!flushed)
        reason = windows_backend::SystemErrorText(error);
    return flushed;
}

bool ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason)
{
    // Write-through makes the call return only after the move has been flushed to disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = windows_backend::SystemErrorText(GetLastError());
    return false;
}

std::string TextOfAnsiBytes(std::string_view bytes)
{
    const UINT codePage = GetACP();
    std::string text;
    text.reserve(bytes.size());
    std::wstring wide;
    while (!bytes.empty()) {
        const std::string_view piece = NextPiece(bytes);
        bytes.remove_prefix(piece.size());
        const int length = static_cast<int>(piece.size());
        const int needed = MultiByteToWideChar(codePage, 0, piece.data(), length, nullptr, 0);
        // A piece that the code page cannot convert is decoded with Utf8FromWindows1252 instead,
        // and the remaining pieces go on as before.
        if (needed <= 0) {
            text += Utf8FromWindows1252(piece);
            continue;
        }
        wide.resize(static_cast<std::size_t>(needed));
        MultiByteToWideChar(codePage, 0, piece.data(), length, wide.data(), needed);
        text += windows_backend::Narrow(wide);
    }
    return text;
}

} // namespace quorvane::system_files
