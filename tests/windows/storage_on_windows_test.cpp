/*
 * Runs the schedule file and the warning setting through the real Windows calls. A round trip
 * saves two clocks, whose texts hold quotes, markup and non-ASCII characters, into a folder with a
 * non-ASCII name. It checks the raw bytes through the UTF-16 path, loads them back and saves
 * again. A missing folder must yield the create error's text. A fixture keeps and restores this
 * user's registry value around each test, so the store under test reads values that the tests
 * write directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/schedule_table.h"
#include "platform/contract/app_error.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"
#include "storage/schedule_file.h"
#include "storage/settings.h"
#include "win_test_support.h"

// The storage layer on Windows: file names as UTF-8 that Windows sees as
// UTF-16, backslash paths, replacing a file in place, and the settings on
// the registry.
namespace quorvane::windows_backend {
namespace {

using quorvane::testing::TempFolder;

// Opens the file by its UTF-16 path and returns what one ReadFile call gives, up to 65536 bytes,
// or "(cannot open)" when opening fails.
std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(cannot open)";
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// Writes one row's cells in column order, reading cells from index 0 to kColumnCount - 1.
void FillClock(ScheduleTable& table, int row, const RowCells& cells)
{
    for (int column = 0; column < kColumnCount; ++column)
        table.SetCell(column, row, cells[column]);
}

TEST(WindowsScheduleFile, RoundTripsThroughAWindowsPathWithAWideFolderName)
{
    TempFolder folder;
    const std::string listFileName = ListFileNameFor(folder.Utf8Path());
    // The list file name is the folder's UTF-8 path followed by a backslash and operations.list.
    EXPECT_EQ(listFileName, folder.Utf8Path() + "\\operations.list");

    ScheduleTable table;
    const RowCells once = {"0",
                           "Once<P align=\"center\"></P>",
                           "24.12.2025 18:00:00",
                           "F\xc3\xa9rias, \"ja\"",
                           "5",
                           "11",
                           "1",
                           "Shutdown",
                           "24.12.2025 18:00:00",
                           "",
                           "0"};
    const RowCells daily = {"3",
                            "Daily<P align=\"center\"></P>",
                            "Each Monday,Friday at 12:30:00",
                            "\xe6\x97\xa5\xe6\x9c\xac",
                            "5",
                            "11",
                            "1",
                            "Lock",
                            "12:30:00",
                            "Monday,Friday",
                            "0"};
    // Each RowToWrite(true) call gives the row the next clock is written to; the loaded table
    // below finds the two clocks in rows 1 and 2.
    FillClock(table, table.RowToWrite(true), once);
    FillClock(table, table.RowToWrite(true), daily);
    SaveOperationsList(table, listFileName);

    // Windows sees the file under the UTF-16 form of the folder's name.
    const std::wstring widePath = folder.Path() + L"\\operations.list";
    const std::string bytes = ReadBytes(widePath);
    ASSERT_NE(bytes, "(cannot open)");
    // The file opens with the UTF-8 byte order mark EF BB BF, and its last line ends with CR LF.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    ScheduleTable loaded;
    LoadScheduleFile(loaded, listFileName);
    // There are three rows: the two clocks in rows 1 and 2, plus row 0.
    ASSERT_EQ(loaded.RowCount(), 3);
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(loaded.Cell(column, 1), once[column]) << "column " << column;
        EXPECT_EQ(loaded.Cell(column, 2), daily[column]) << "column " << column;
    }

    // A second save replaces the file in place, and nothing else is left.
    table.RemoveClockRow(1);
    SaveOperationsList(table, listFileName);
    LoadScheduleFile(loaded, listFileName);
    ASSERT_EQ(loaded.RowCount(), 2);
    EXPECT_EQ(loaded.Cell(OperationName, 1), "Lock");
    WIN32_FIND_DATAW found{};
    // The folder listing, less . and .., must be the list file alone, so no temporary or backup
    // file stays next to it.
    HANDLE search = FindFirstFileW((folder.Path() + L"\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> names;
    do {
        if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..")
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(names, std::vector<std::wstring>{L"operations.list"});
}

TEST(WindowsScheduleFile, AFolderThatCannotBeWrittenGivesTheCreateError)
{
    TempFolder folder;
    // The subfolder is never created, so the save cannot create its file.
    const std::string missing = folder.Utf8Path() + "\\missing";
    const std::string listFileName = ListFileNameFor(missing);
    ScheduleTable table;
    try {
        SaveOperationsList(table, listFileName);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        // rfind with position 0 tests for a prefix: the message must begin with the create error
        // naming the file, and any text after it is not checked.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + listFileName + "\". ", 0), 0u) << e.what();
    }
}

// The warning setting read through the registry store, as the scheduler and
// the Options dialog read it. The real key of this user; its value is put back.
class WindowsWarningSettingTest : public ::testing::Test {
protected:
    // Creates the key if needed and keeps up to 64 bytes of the current Warning value with its
    // type. It then deletes the value, so each test starts with it missing.
    void SetUp() override
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        saved_.resize(64);
        DWORD size = static_cast<DWORD>(saved_.size());
        hadValue_ = RegQueryValueExW(key, L"Warning", nullptr, &savedType_, saved_.data(), &size) == ERROR_SUCCESS;
        saved_.resize(hadValue_ ? size : 0);
        RegDeleteValueW(key, L"Warning");
        RegCloseKey(key);
    }
    // Deletes whatever the test wrote, then puts the kept value back with its type only if there
    // was one. If the key cannot be opened, nothing is restored.
    void TearDown() override
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(key, L"Warning");
        if (hadValue_)
            RegSetValueExW(key, L"Warning", 0, savedType_, saved_.data(), static_cast<DWORD>(saved_.size()));
        RegCloseKey(key);
    }
    // Writes the value directly with the type and bytes given, bypassing the settings store, so
    // the store must read whatever type it finds.
    void WriteRaw(DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"Warning", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Returns the AppError text from reading the setting, or "(no error)" when the read succeeds.
    std::string ReadError()
    {
        try {
            ReadWarningSetting(*store_);
        } catch (const AppError& e) {
            return e.what();
        }
        return "(no error)";
    }

    static constexpr const wchar_t* kKey = L"Software\\Ostrevant\\Quorvane";
    // Made when the fixture is constructed, before SetUp runs.
    std::unique_ptr<SettingsStore> store_ = CreateSettingsStore();
    bool hadValue_ = false;
    DWORD savedType_ = REG_NONE;
    std::vector<BYTE> saved_;
};

TEST_F(WindowsWarningSettingTest, MissingIsOffAndADwordIsReadAsWritten)
{
    EXPECT_FALSE(ReadWarningSetting(*store_));
    // Any nonzero DWORD reads as on; 7 is used here rather than 1.
    const DWORD on = 7;
    WriteRaw(REG_DWORD, &on, sizeof on);
    EXPECT_TRUE(ReadWarningSetting(*store_));
    // Writing 0 through the store itself reads back as off.
    store_->WriteInteger(kSettingsKey, kWarningValue, 0);
    EXPECT_FALSE(ReadWarningSetting(*store_));
}

TEST_F(WindowsWarningSettingTest, OtherTypesGiveTheRegistrysErrors)
{
    const wchar_t one[] = L"1";
    // sizeof includes the terminating null: L"1" is 2 wide characters, 4 bytes.
    WriteRaw(REG_SZ, one, sizeof one);
    EXPECT_EQ(ReadError(), "Invalid data type for 'Warning'");
    const wchar_t yes[] = L"yes";
    WriteRaw(REG_SZ, yes, sizeof yes);
    EXPECT_EQ(ReadError(), "Failed to get data for 'Warning'");
    const std::uint64_t wide = 1;
    WriteRaw(REG_QWORD, &wide, sizeof wide);
    EXPECT_EQ(ReadError(), "Failed to get data for 'Warning'");
}

} // namespace
} // namespace quorvane::windows_backend
