#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the schedule file needs of the system beyond the standard library.
// Defined once per system, in a library without Qt, so that storage itself
// makes no system call.
namespace quorvane::system_files {

// Puts the content of a written and closed file on the disk. False, with
// the system's reason, when the system could not.
bool FlushToDisk(const std::filesystem::path& file, std::string& reason);

// Renames `from` over `to`, replacing it, and puts the rename itself on the
// disk before it returns. False, with the system's reason, when the rename
// failed or may not survive a crash.
bool ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason);

// The file a path names once symbolic links are followed, also a link
// whose target does not exist (yet): a write replaces the file the user
// linked to, and the link stays. The path itself when it is no link.
std::filesystem::path LinkTarget(const std::filesystem::path& path);

// The UTF-8 text of bytes in the system's ANSI code page. Linux has no such
// code page: there the bytes are UTF-8 when they are valid UTF-8, else
// Windows-1252.
std::string TextOfAnsiBytes(std::string_view bytes);

} // namespace quorvane::system_files
