#include <system_error>

#include "platform/contract/system_files.h"

namespace quorvane::system_files {

std::filesystem::path LinkTarget(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    fs::path current = path;
    // Enough hops for any chain a user makes; a loop ends here too.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)))
            break;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

} // namespace quorvane::system_files
