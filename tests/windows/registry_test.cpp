/*
 * Tests the Windows registry backends against the real registry of the current user. The settings
 * store is exercised under a test key in HKEY_CURRENT_USER, which the fixture deletes before and
 * after each test. Results are checked by reading the raw values back with RegGetValueW. The
 * start-at-logon tests use the user's real Run key, saving any existing Quorvane value first and
 * restoring it afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/contract/app_error.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// The narrow form is for the store's interface and the wide form for the direct registry calls;
// both must name the same key.
const std::string kTestKey = "Software\\Ostrevant\\QuorvaneTests";
const std::wstring kTestKeyW = L"Software\\Ostrevant\\QuorvaneTests";

bool KeyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Asks once with no buffer to get the size, then reads into a buffer of that size; the second call
// may report fewer bytes, so the buffer is trimmed again. RRF_NOEXPAND keeps expandable strings as
// stored. Returns nullopt if either call fails, including for a missing key or value.
std::optional<RawValue> ReadRaw(const std::wstring& path, const std::wstring& name)
{
    RawValue value;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.data.resize(size);
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                     value.data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.data.resize(size);
    return value;
}

// An ASSERT_ inside a void helper ends only this helper on failure, not the calling test.
void WriteRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

std::wstring TextOf(const RawValue& value)
{
    // Strings are stored with their terminating null counted in the size, so trailing nulls are
    // stripped before comparing.
    std::wstring text(reinterpret_cast<const wchar_t*>(value.data.data()), value.data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

class WindowsRegistryTest : public ::testing::Test {
protected:
    // Deleting the tree up front clears anything an interrupted earlier run left behind; a missing
    // key is simply not found.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKeyW.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKeyW.c_str()); }

    std::unique_ptr<SettingsStore> store_ = CreateSettingsStore();
};

TEST_F(WindowsRegistryTest, OpeningCreatesTheMissingKey)
{
    ASSERT_FALSE(KeyExists(kTestKeyW));
    EXPECT_TRUE(store_->OpenKey(kTestKey));
    EXPECT_TRUE(KeyExists(kTestKeyW));
    // Reading a missing value also leaves the key behind, as every use opens it.
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKeyW.c_str());
    EXPECT_EQ(store_->ReadValue(kTestKey, "Warning"), std::nullopt);
    EXPECT_TRUE(KeyExists(kTestKeyW));
}

TEST_F(WindowsRegistryTest, IntegersAreDwordsAndReadBack)
{
    // Covers both ends of the signed range; each number is stored as a 4-byte DWORD and read back
    // as the same signed value.
    for (std::int32_t number : {0, 1, -1, INT32_MAX, INT32_MIN}) {
        store_->WriteInteger(kTestKey, "Warning", number);
        auto raw = ReadRaw(kTestKeyW, L"Warning");
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(raw->type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(raw->data.size(), 4u);
        auto value = store_->ReadValue(kTestKey, "Warning");
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, SettingValue::Type::Integer);
        EXPECT_EQ(value->integer, number);
        EXPECT_EQ(value->size, 4u);
    }
}

TEST_F(WindowsRegistryTest, TextsAreStringsInUtf16)
{
    const std::string text = "\"C:\\Program Files\\Quorv\xc3\xa4ne\\quorvane.exe\" /auto";
    store_->WriteText(kTestKey, "Path", text);
    auto raw = ReadRaw(kTestKeyW, L"Path");
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(TextOf(*raw), L"\"C:\\Program Files\\Quorv\u00e4ne\\quorvane.exe\" /auto");
    auto value = store_->ReadValue(kTestKey, "Path");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, SettingValue::Type::Text);
    EXPECT_EQ(value->text, text);
}

TEST_F(WindowsRegistryTest, OtherTypesAreReportedWithTheirSize)
{
    // Sizes are in bytes and include the terminator: L"1" is 2 wide characters, 4 bytes, and
    // L"enabled" is 8, 16 bytes.
    const wchar_t one[] = L"1";
    WriteRaw(kTestKeyW, L"Short", REG_SZ, one, sizeof one);
    const wchar_t on[] = L"enabled";
    WriteRaw(kTestKeyW, L"Long", REG_SZ, on, sizeof on);
    const BYTE bytes[4] = {1, 0, 0, 0};
    WriteRaw(kTestKeyW, L"Bytes", REG_BINARY, bytes, sizeof bytes);
    const std::uint64_t wide = 1;
    WriteRaw(kTestKeyW, L"Qword", REG_QWORD, &wide, sizeof wide);

    auto shortText = store_->ReadValue(kTestKey, "Short");
    ASSERT_TRUE(shortText.has_value());
    EXPECT_EQ(shortText->type, SettingValue::Type::Text);
    EXPECT_EQ(shortText->size, 4u);
    EXPECT_EQ(store_->ReadValue(kTestKey, "Long")->size, 16u);
    // Types other than strings and DWORDs are reported as Binary; a QWORD keeps its 8-byte size.
    EXPECT_EQ(store_->ReadValue(kTestKey, "Bytes")->type, SettingValue::Type::Binary);
    EXPECT_EQ(store_->ReadValue(kTestKey, "Qword")->type, SettingValue::Type::Binary);
    EXPECT_EQ(store_->ReadValue(kTestKey, "Qword")->size, 8u);
}

TEST_F(WindowsRegistryTest, DeletingRemovesTheValueAndToleratesAMissingOne)
{
    store_->WriteInteger(kTestKey, "Warning", 1);
    store_->DeleteValue(kTestKey, "Warning");
    EXPECT_EQ(ReadRaw(kTestKeyW, L"Warning"), std::nullopt);
    // Deleting a value that is not there must not throw.
    EXPECT_NO_THROW(store_->DeleteValue(kTestKey, "Warning"));
}

TEST_F(WindowsRegistryTest, AFailedWriteNamesTheValue)
{
    // A key name longer than the registry allows cannot be created.
    const std::string tooLong = kTestKey + "\\" + std::string(300, 'k');
    // OpenKey reports the failure as false, while the writes throw an AppError naming the value.
    EXPECT_FALSE(store_->OpenKey(tooLong));
    try {
        store_->WriteInteger(tooLong, "Warning", 1);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Warning'");
    }
    try {
        store_->WriteText(tooLong, "Quorvane", "x");
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Quorvane'");
    }
}

// The Run value is the real one of this user; a value already there is put back.
class WindowsRunEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user's own Run value, if any, is kept so that TearDown can put it back; the tests
        // then start with none.
        saved_ = ReadRaw(kRunKeyW, L"Quorvane");
        RemoveRaw();
    }
    void TearDown() override
    {
        RemoveRaw();
        if (saved_)
            WriteRaw(kRunKeyW, L"Quorvane", saved_->type, saved_->data.data(), static_cast<DWORD>(saved_->data.size()));
    }
    // Opens the Run key and removes only the Quorvane value; a missing key or value is ignored.
    static void RemoveRaw()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyW, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"Quorvane");
            RegCloseKey(key);
        }
    }

    static constexpr const wchar_t* kRunKeyW = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    std::optional<RawValue> saved_;
    std::unique_ptr<StartAtLogon> run_ = CreateStartAtLogon();
};

TEST_F(WindowsRunEntryTest, IsWrittenAsQuotedPathWithAutoAndDeleted)
{
    EXPECT_FALSE(run_->IsRegistered());
    // The path is UTF-8; it is stored as a UTF-16 REG_SZ, quoted, followed by /auto.
    run_->Register("C:\\Program Files\\\xc3\x9c\\quorvane.exe");
    auto raw = ReadRaw(kRunKeyW, L"Quorvane");
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(TextOf(*raw), L"\"C:\\Program Files\\\u00dc\\quorvane.exe\" /auto");
    EXPECT_TRUE(run_->IsRegistered());

    run_->Unregister();
    EXPECT_EQ(ReadRaw(kRunKeyW, L"Quorvane"), std::nullopt);
    EXPECT_FALSE(run_->IsRegistered());
    // Unregistering when nothing is registered must not throw.
    EXPECT_NO_THROW(run_->Unregister());
}

TEST_F(WindowsRunEntryTest, AValueOfAnyTypeCountsAsRegistered)
{
    const DWORD number = 0;
    WriteRaw(kRunKeyW, L"Quorvane", REG_DWORD, &number, sizeof number);
    EXPECT_TRUE(run_->IsRegistered());
    // Even an empty binary value counts, so IsRegistered tests only that the value exists.
    WriteRaw(kRunKeyW, L"Quorvane", REG_BINARY, nullptr, 0);
    EXPECT_TRUE(run_->IsRegistered());
}

} // namespace
} // namespace quorvane::windows_backend
