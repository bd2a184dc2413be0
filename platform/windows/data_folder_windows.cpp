/*
 * Finds the folder beside the running executable: ExecutablePath asks the system for the module's
 * path, FolderOf cuts it at its last separator, and ScheduleFolder returns that folder unchanged.
 */
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// The schedule file lives beside the executable.
class ExecutableDataFolder : public DataFolder {
public:
    std::string ExecutablePath() override
    {
        std::wstring buffer(MAX_PATH, L'\0');
        // A count equal to the buffer's size means the path was cut short, so the buffer doubles
        // (260, 520, ...) until it fits; zero is failure and gives an empty path.
        for (;;) {
            const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (n == 0)
                return {};
            if (n < buffer.size()) {
                buffer.resize(n);
                return Narrow(buffer);
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    std::string FolderOf(const std::string& path) override
    {
        const std::size_t separator = path.find_last_of("\\/");
        // With no separator the folder is empty; "C:\a\b.exe" gives "C:\a".
        return separator == std::string::npos ? std::string() : path.substr(0, separator);
    }

    std::string ScheduleFolder(const std::string& executableFolder) override { return executableFolder; }
};

} // namespace

std::unique_ptr<DataFolder> CreateDataFolder() { return std::make_unique<ExecutableDataFolder>(); }

} // namespace quorvane::windows_backend
