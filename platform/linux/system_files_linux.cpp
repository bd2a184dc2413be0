/*
 * Makes file changes last: content is flushed with fsync through a fresh descriptor, a rename is
 * made lasting by flushing the folder that holds the new name, and bytes that are not valid UTF-8
 * are read as Windows-1252.
 */
#include "platform/contract/system_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/text_encodings.h"

namespace quorvane::system_files {
namespace {

// File systems that keep nothing to flush (or cannot) answer so; the
// content is then as safe as they make it.
bool CannotSync(int error) { return error == EINVAL || error == ENOTSUP || error == EROFS; }

bool Sync(const std::filesystem::path& path, int flags, std::string& reason)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Taken before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (result == 0 || CannotSync(error))
        return true;
    reason = std::strerror(error);
    return false;
}

} // namespace

bool FlushToDisk(const std::filesystem::path& file, std::string& reason) { return Sync(file, O_RDONLY, reason); }

bool ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason)
{
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::filesystem::path folder = to.parent_path();
    // A bare name such as "schedule.txt" has an empty parent, so the current folder is flushed.
    if (folder.empty())
        folder = ".";
    // The rename has already happened, so a false result here leaves the new file in place.
    return Sync(folder, O_RDONLY | O_DIRECTORY, reason);
}

std::string TextOfAnsiBytes(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

} // namespace quorvane::system_files
