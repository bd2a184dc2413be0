/*
 * Decides where the schedule file lives. ChooseDataFolder weighs facts without touching the
 * system, and LinuxDataFolder gathers those facts, reads the executable's path from /proc/self/exe
 * and creates a chosen data folder that is missing.
 */
#include "platform/linux/data_folder_linux.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/linux/config_files_linux.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {

namespace {

bool IsSystemProgramFolder(const std::string& folder)
{
    // A prefix must end at a folder boundary: /usr and /usr/lib match, /usrdata does not.
    for (const std::string prefix : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/libexec"})
        if (folder.compare(0, prefix.size(), prefix) == 0 &&
            (folder.size() == prefix.size() || folder[prefix.size()] == '/'))
            return true;
    return false;
}

bool IsProgramsFolder(const std::string& folder)
{
    // This is the last path component. Without any slash, rfind gives npos, and npos + 1 wraps to
    // 0, so the whole string is taken.
    const std::string name = folder.substr(folder.rfind('/') + 1);
    return name == "bin" || name == "sbin";
}

} // namespace

std::string ChooseDataFolder(const DataFolderFacts& facts)
{
    // An existing schedule file keeps the executable's folder even when that folder is not
    // writable or is a bin folder, but never under a system folder or for an unknown executable.
    const bool besideExecutable =
        facts.executableFolderKnown && !IsSystemProgramFolder(facts.executableFolder) &&
        (facts.holdsScheduleFile || (facts.executableFolderWritable && !IsProgramsFolder(facts.executableFolder)));
    if (besideExecutable)
        return facts.executableFolder;
    std::string base = facts.dataHome;
    if (base.empty() && !facts.home.empty())
        base = (facts.home == "/" ? "" : facts.home) + "/.local/share";
    if (base.empty())
        return facts.executableFolder;
    // Trailing slashes are cut, so a data home of "/data/" gives "/data/Ostrevant/Quorvane", and
    // "/" gives "/Ostrevant/Quorvane".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? "" : base) + "/Ostrevant/Quorvane";
}

namespace {

class LinuxDataFolder : public DataFolder {
public:
    std::string ExecutablePath() override
    {
        // The link's bytes: a folder name that is no valid UTF-8 stays itself.
        std::vector<char> buffer(4096);
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0)
                return {};
            // A result that fills the buffer may be cut short, so the buffer doubles (4096, 8192,
            // and so on) until the path fits with room to spare.
            if (static_cast<std::size_t>(n) < buffer.size())
                return std::string(buffer.data(), static_cast<std::size_t>(n));
            buffer.resize(buffer.size() * 2);
        }
    }

    std::string FolderOf(const std::string& path) override
    {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }

    std::string ScheduleFolder(const std::string& executableFolder) override
    {
        const std::string chosen = ChosenScheduleFolder(executableFolder);
        // The executable's own folder is never created here; only a folder chosen elsewhere is.
        if (chosen != executableFolder) {
            // A folder that cannot be made is refused by the access check
            // that follows, naming it.
            std::error_code ignored;
            std::filesystem::create_directories(chosen, ignored);
        }
        return chosen;
    }

private:
    std::string ChosenScheduleFolder(const std::string& executableFolder)
    {
        // stat and faccessat need a path, so the empty folder, the root's, is checked as "/".
        const std::string folder = executableFolder.empty() ? "/" : executableFolder;
        DataFolderFacts facts;
        facts.executableFolder = executableFolder;
        // The empty folder is the root's, unless the system named no
        // executable at all: then "/" must not become the schedule's home.
        facts.executableFolderKnown = !executableFolder.empty() || !ExecutablePath().empty();
        struct stat info {};
        facts.executableFolderWritable = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                                         ::faccessat(AT_FDCWD, folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
        // lstat counts a link named operations.list even when its target is missing.
        facts.holdsScheduleFile = ::lstat((executableFolder + "/operations.list").c_str(), &info) == 0;
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        if (dataHome != nullptr && dataHome[0] == '/')
            facts.dataHome = dataHome;
        facts.home = HomeFolder();

        return ChooseDataFolder(facts);
    }
};

} // namespace

std::unique_ptr<DataFolder> CreateDataFolder() { return std::make_unique<LinuxDataFolder>(); }

} // namespace quorvane::linux_backend
