#include <filesystem>
#include <sys/stat.h>

#include "platform/contract/app_error.h"
#include "platform/contract/system_files.h"
#include "platform/linux/config_files_linux.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

// The desktop starts every entry of the user's autostart folder at logon.
constexpr const char* kEntryName = "Quorvane";

std::optional<std::string> AutostartFolder()
{
    const auto home = ConfigHome();
    if (!home)
        return std::nullopt;
    return *home + "/autostart";
}

// The executable as one argument of an Exec key: quoted, with the
// characters that stay special inside quotes escaped, "%" doubled so that
// it is no field code, and then the escapes of any string value on top.
std::string ExecValue(const std::string& executablePath)
{
    std::string argument = "\"";
    for (char c : executablePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            argument += '\\';
        if (c == '%')
            argument += '%';
        argument += c;
    }
    argument += "\" /auto";
    // GLib looks for the program named first before it expands "%%", so it
    // would not find a path holding "%" and refuse the whole entry; such a
    // path goes to env as an argument, where it is expanded like any other.
    if (executablePath.find('%') != std::string::npos)
        argument = "env " + argument;

    std::string value;
    for (char c : argument) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\r':
            value += "\\r";
            break;
        case '\t':
            value += "\\t";
            break;
        default:
            value += c;
        }
    }
    return value;
}

class AutostartEntry : public StartAtLogon {
public:
    bool IsRegistered() override
    {
        const auto path = EntryPath();
        std::error_code ec;
        return path && std::filesystem::exists(*path, ec);
    }

    void Register(const std::string& executablePath) override
    {
        const auto folder = AutostartFolder();
        if (!folder)
            return;
        // A folder that cannot be made is a place that cannot be opened:
        // the step is skipped, as with a registry key.
        std::error_code ec;
        std::filesystem::create_directories(*folder, ec);
        if (!std::filesystem::is_directory(*folder, ec))
            return;
        const std::string content = "[Desktop Entry]\n"
                                    "Type=Application\n"
                                    "Name=Quorvane\n"
                                    "Comment=Shuts down, restarts, logs off, locks or hibernates on schedule\n"
                                    "Exec=" +
                                    ExecValue(executablePath) +
                                    "\n"
                                    "Terminal=false\n"
                                    "X-GNOME-Autostart-enabled=true\n";
        // A linked entry (kept with the user's other settings, say) is
        // written through its link.
        if (!WriteFileAtomically(system_files::LinkTarget(*EntryPath()).string(), content,
                                 S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH))
            throw AppError(std::string("Failed to set data for '") + kEntryName + "'");
    }

    void Unregister() override
    {
        if (const auto path = EntryPath()) {
            std::error_code ec;
            std::filesystem::remove(*path, ec);
        }
    }

private:
    static std::optional<std::string> EntryPath()
    {
        const auto folder = AutostartFolder();
        if (!folder)
            return std::nullopt;
        return *folder + "/" + kEntryName + ".desktop";
    }
};

} // namespace

std::unique_ptr<StartAtLogon> CreateStartAtLogon() { return std::make_unique<AutostartEntry>(); }

} // namespace quorvane::linux_backend
