/*
 * Keeps settings and the start-at-logon entry as values under keys of the current user's registry
 * hive. Every operation opens its key through OpenedKey, which creates a missing key, makes one
 * registry call and closes the key when it leaves scope, so no handle outlives a call. Reads go
 * through QueryValue, which turns the stored bytes into a SettingValue of integer, text or binary
 * type. Writes of integers and text throw AppError through FailedToSet when the key cannot be
 * opened or the set fails, while deletes ignore failure.
 */
#include <cstring>
#include <vector>

#include "platform/contract/app_error.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// A key of the current user's hive, opened for all access (created when
// missing) for one use and closed again at once.
class OpenedKey {
public:
    // On failure key_ is set back to null, so operator bool reports false and the destructor
    // closes nothing.
    explicit OpenedKey(const std::string& path)
    {
        const LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        if (result != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenedKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    // Copying is deleted because each copy's destructor would close the same handle.
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

[[noreturn]] void FailedToSet(const std::string& name) { throw AppError("Failed to set data for '" + name + "'"); }

// Returns nothing when the value is absent or cannot be read; the first call passes no buffer and
// only learns the type and the byte size.
std::optional<SettingValue> QueryValue(HKEY key, const std::wstring& name)
{
    std::vector<BYTE> data;
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between asking for its size and reading it.
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        data.resize(size);
        // ERROR_MORE_DATA leaves the new size in size, so the loop resizes and tries again; any
        // other error ends the loop.
        result = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &size);
        if (result == ERROR_SUCCESS)
            break;
    }
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    // Trims the buffer to the bytes that the last read actually wrote.
    data.resize(size);

    SettingValue value;
    // The byte count is kept for every type, binary included, whose bytes are otherwise dropped.
    value.size = size;
    if (type == REG_DWORD) {
        value.type = SettingValue::Type::Integer;
        std::uint32_t number = 0; // little-endian; shorter data fills the low bytes
        std::memcpy(&number, data.data(), data.size() < sizeof number ? data.size() : sizeof number);
        // A stored 0xFFFFFFFF reads back as -1, matching how WriteInteger stores negative numbers.
        value.integer = static_cast<std::int32_t>(number);
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        value.type = SettingValue::Type::Text;
        // An odd trailing byte is dropped; stored terminators are then stripped, so "ab" with its
        // terminator, 6 bytes, gives 3 characters and then "ab".
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        value.text = Narrow(text);
    } else {
        value.type = SettingValue::Type::Binary;
    }
    return value;
}

class RegistrySettingsStore : public SettingsStore {
public:
    // Opening creates the key when it is missing, so a true result may leave a new empty key
    // behind.
    bool OpenKey(const std::string& key) override { return static_cast<bool>(OpenedKey(key)); }

    std::optional<SettingValue> ReadValue(const std::string& key, const std::string& name) override
    {
        OpenedKey opened(key);
        if (!opened)
            return std::nullopt;
        return QueryValue(opened.get(), Widen(name));
    }

    void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) override
    {
        OpenedKey opened(key);
        // The bit pattern is kept, so -1 is stored as 0xFFFFFFFF.
        const DWORD data = static_cast<DWORD>(value);
        if (!opened || RegSetValueExW(opened.get(), Widen(name).c_str(), 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&data), sizeof data) != ERROR_SUCCESS)
            FailedToSet(name);
    }

    void WriteText(const std::string& key, const std::string& name, const std::string& text) override
    {
        OpenedKey opened(key);
        const std::wstring data = Widen(text);
        // "abc" widens to 3 characters, stored as (3 + 1) * 2 = 8 bytes.
        const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)); // with the terminator
        if (!opened || RegSetValueExW(opened.get(), Widen(name).c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(data.c_str()), bytes) != ERROR_SUCCESS)
            FailedToSet(name);
    }

    void DeleteValue(const std::string& key, const std::string& name) override
    {
        OpenedKey opened(key);
        // A missing key or value is not reported.
        if (opened)
            RegDeleteValueW(opened.get(), Widen(name).c_str());
    }
};

// The Run value: its presence, whatever its type and text, means that the
// program starts at logon.
class RunKeyStartAtLogon : public StartAtLogon {
public:
    bool IsRegistered() override
    {
        OpenedKey opened(kRunKey);
        if (!opened)
            return false;
        // With no buffer or size asked for, the call only tests that the value exists; either
        // result code counts as present.
        const LONG result =
            RegQueryValueExW(opened.get(), Widen(kRunValue).c_str(), nullptr, nullptr, nullptr, nullptr);
        return result == ERROR_SUCCESS || result == ERROR_MORE_DATA;
    }

    void Register(const std::string& executablePath) override
    {
        OpenedKey opened(kRunKey);
        if (!opened)
            return; // a key that cannot be opened is skipped without a message
        // The path is quoted so that blanks in it do not split the command line, and " /auto" is
        // passed to the program when it starts.
        const std::wstring data = L"\"" + Widen(executablePath) + L"\" /auto";
        const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(opened.get(), Widen(kRunValue).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(data.c_str()), bytes) != ERROR_SUCCESS)
            FailedToSet(kRunValue);
    }

    void Unregister() override
    {
        OpenedKey opened(kRunKey);
        if (opened)
            RegDeleteValueW(opened.get(), Widen(kRunValue).c_str());
    }
};

} // namespace

std::unique_ptr<SettingsStore> CreateSettingsStore() { return std::make_unique<RegistrySettingsStore>(); }
std::unique_ptr<StartAtLogon> CreateStartAtLogon() { return std::make_unique<RunKeyStartAtLogon>(); }

} // namespace quorvane::windows_backend
