/*
 * Reads and writes the Options dialog's two settings. The warning flag lives as an integer value
 * under kSettingsKey in a SettingsStore, and start-at-logon goes through StartAtLogon. ReadOptions
 * asks StartAtLogon before reading the flag. WriteOptions writes the flag before it registers or
 * unregisters.
 */
#include "storage/settings.h"

#include "platform/contract/app_error.h"

namespace quorvane {

bool ReadWarningSetting(SettingsStore& store)
{
    if (!store.OpenKey(kSettingsKey))
        return false;
    const std::optional<SettingValue> value = store.ReadValue(kSettingsKey, kWarningValue);
    if (!value)
        return false;
    // Read into a 32-bit buffer: longer data does not fit before its type
    // is even looked at.
    if (value->size > sizeof(std::int32_t))
        throw AppError(std::string("Failed to get data for '") + kWarningValue + "'");
    // The size check comes first, so an oversized value of any type reports "Failed to get data"
    // rather than the type error.
    if (value->type != SettingValue::Type::Integer)
        throw AppError(std::string("Invalid data type for '") + kWarningValue + "'");
    // Any nonzero integer counts as on, not only the 1 that WriteOptions writes.
    return value->integer != 0;
}

OptionsState ReadOptions(SettingsStore& store, StartAtLogon& startAtLogon)
{
    OptionsState state;
    state.startWithWindows = startAtLogon.IsRegistered();
    state.warn = ReadWarningSetting(store);
    return state;
}

void WriteOptions(const OptionsState& options, SettingsStore& store, StartAtLogon& startAtLogon,
                  const std::string& executablePath)
{
    // When the key cannot be opened the flag is not written, yet the logon entry below is still
    // updated.
    if (store.OpenKey(kSettingsKey))
        store.WriteInteger(kSettingsKey, kWarningValue, options.warn ? 1 : 0);
    if (options.startWithWindows)
        startAtLogon.Register(executablePath);
    else
        startAtLogon.Unregister();
}

} // namespace quorvane
