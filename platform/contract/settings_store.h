#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

struct SettingValue {
    enum class Type { Integer, Text, Binary };
    Type type = Type::Integer;
    std::int32_t integer = 0; // Type::Integer
    std::string text;         // Type::Text
    std::size_t size = 0;     // bytes of the stored data
};

// A per-user store of keys holding typed values, such as the registry's
// current-user hive. Keys are paths like "Software\Ostrevant\Quorvane".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Opens the key for all access, creating it when missing, and closes it
    // again. False when it cannot be opened or created.
    virtual bool OpenKey(const std::string& key) = 0;
    // No value when the key or the value is missing.
    virtual std::optional<SettingValue> ReadValue(const std::string& key, const std::string& name) = 0;
    // Throw AppError "Failed to set data for '<name>'" when the write fails.
    virtual void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) = 0;
    virtual void WriteText(const std::string& key, const std::string& name, const std::string& text) = 0;
    // Nothing happens when the value does not exist.
    virtual void DeleteValue(const std::string& key, const std::string& name) = 0;
};

} // namespace quorvane
