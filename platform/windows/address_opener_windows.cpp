/*
 * Opens an address with the shell's open verb, calling ShellExecuteW through a ShellApi value so
 * that CreateAddressOpener can be given another function in place of the system one.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

class ShellAddressOpener : public AddressOpener {
public:
    explicit ShellAddressOpener(const ShellApi& api) : api_(api) {}

    // The shell reports failures through the result, which nobody needs.
    void Open(const std::string& address) override
    {
        // SW_SHOW asks the opened program to show its window.
        api_.shellExecuteW(nullptr, L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOW);
    }

private:
    ShellApi api_;
};

} // namespace

ShellApi ShellApi::System() { return {&::ShellExecuteW}; }

std::unique_ptr<AddressOpener> CreateAddressOpener(const ShellApi& api)
{
    return std::make_unique<ShellAddressOpener>(api);
}

} // namespace quorvane::windows_backend
