#include "storage/settings.h"

#include "platform/contract/app_error.h"

namespace quorvane {

// Placeholder until the settings land.
bool ReadWarningSetting(SettingsStore&) { return false; }
OptionsState ReadOptions(SettingsStore&, StartAtLogon&) { return {}; }
void WriteOptions(const OptionsState&, SettingsStore&, StartAtLogon&, const std::string&)
{
    throw AppError("settings not built yet");
}

} // namespace quorvane
