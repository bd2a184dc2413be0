#include "platform/linux/linux_backends.h"
#include "platform/contract/app_error.h"

namespace quorvane::linux_backend {
namespace {

// Placeholder until the INI-file store exists: no key can be opened.
class NoSettingsStore : public SettingsStore {
public:
    bool OpenKey(const std::string&) override { return false; }
    std::optional<SettingValue> ReadValue(const std::string&, const std::string&) override { return std::nullopt; }
    void WriteInteger(const std::string&, const std::string& name, std::int32_t) override { Fail(name); }
    void WriteText(const std::string&, const std::string& name, const std::string&) override { Fail(name); }
    void DeleteValue(const std::string&, const std::string&) override {}

private:
    [[noreturn]] static void Fail(const std::string& name) { throw AppError("Failed to set data for '" + name + "'"); }
};

class NoStartAtLogon : public StartAtLogon {
public:
    bool IsRegistered() override { return false; }
    void Register(const std::string&) override { throw AppError("Failed to set data for 'Quorvane'"); }
    void Unregister() override {}
};

} // namespace

std::unique_ptr<SettingsStore> CreateSettingsStore() { return std::make_unique<NoSettingsStore>(); }
std::unique_ptr<StartAtLogon> CreateStartAtLogon() { return std::make_unique<NoStartAtLogon>(); }

} // namespace quorvane::linux_backend
