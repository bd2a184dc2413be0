#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

class EffectiveIdFolderAccess : public FolderAccess {
public:
    bool CanAccessFolder(const std::string& path, std::uint32_t desiredAccess) override
    {
        struct stat info {};
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        int mode = 0;
        if (desiredAccess & kGenericRead)
            mode |= R_OK | X_OK; // listing and opening files in it
        if (desiredAccess & kGenericWrite)
            mode |= W_OK;
        // The effective ids decide, as the kernel will when the file is opened.
        return ::faccessat(AT_FDCWD, path.c_str(), mode == 0 ? F_OK : mode, AT_EACCESS) == 0;
    }
};

} // namespace

std::unique_ptr<FolderAccess> CreateFolderAccess() { return std::make_unique<EffectiveIdFolderAccess>(); }

} // namespace quorvane::linux_backend
