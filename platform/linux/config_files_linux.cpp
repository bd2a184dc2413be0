/*
 * Finds the user's home and configuration folders from the environment, with the password database
 * as fallback. It replaces a file whole by writing a temporary file beside it and renaming it over
 * the target, syncing the file and its folder when asked.
 */
#include "platform/linux/config_files_linux.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/write_all.h"

namespace quorvane::linux_backend {

std::string HomeFolder()
{
    // A relative HOME would put the user's files wherever the program was
    // started from.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // Without an absolute HOME, the effective user's entry decides; a relative pw_dir gives empty
    // as well.
    const passwd* user = getpwuid(geteuid());
    return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

std::optional<std::string> ConfigHome()
{
    // Relative values are invalid by the base-directory rules and ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg);
    const std::string home = HomeFolder();
    if (home.empty())
        return std::nullopt;
    return home + "/.config";
}

namespace {

void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // This is the folder whose entry the rename changed: "a/b" gives "a", "/b" gives "/", and a
    // bare name gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode, Durability durability)
{
    const bool sync = durability == Durability::Synced;
    std::string temporary = path + ".XXXXXX";
    // mkostemp replaces the six X's with a unique suffix and creates the file beside the target,
    // so the rename stays within one folder.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written =
        fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, content, ::write) && (!sync || fsync(fd) == 0);
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself survive a crash, and not only the content.
    if (sync)
        SyncFolderOf(path);
    return true;
}

} // namespace quorvane::linux_backend
