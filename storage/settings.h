#pragma once

#include <string>

#include "platform/contract/settings_store.h"
#include "platform/contract/start_at_logon.h"

namespace quorvane {

inline constexpr const char* kSettingsKey = "Software\\Ostrevant\\Quorvane";
inline constexpr const char* kWarningValue = "Warning";

// The "Warning" setting. False when the key cannot be opened or the value
// is missing. Throws AppError "Invalid data type for 'Warning'" (or "Failed
// to get data for 'Warning'") for a value that is no 32-bit integer.
bool ReadWarningSetting(SettingsStore& store);

// The two check boxes of the Options dialog.
struct OptionsState {
    bool startWithWindows = false;
    bool warn = false;
};

// Read once when the Options dialog is created.
OptionsState ReadOptions(SettingsStore& store, StartAtLogon& startAtLogon);

// The Options dialog's OK: writes "Warning", then registers or removes the
// start-at-logon entry. Throws AppError "Failed to set data for '<name>'".
void WriteOptions(const OptionsState& options, SettingsStore& store, StartAtLogon& startAtLogon,
                  const std::string& executablePath);

} // namespace quorvane
