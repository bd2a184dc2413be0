#include <string>

#include <gtest/gtest.h>

#include "platform/contract/system_files.h"
#include "storage/schedule_file.h"
#include "win_test_support.h"

// The files' system calls on Windows: flushing a written file, replacing the
// schedule file with write-through, and reading content without a mark in
// the system's ANSI code page.
namespace quorvane {
namespace {

using quorvane::testing::TempFolder;

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(cannot open)";
    std::string bytes(4096, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

TEST(WindowsSystemFiles, FlushAndReplaceAWrittenFile)
{
    TempFolder folder;
    const std::wstring written = folder.Path() + L"\\new.tmp";
    const std::wstring target = folder.Path() + L"\\operations.list";
    WriteBytes(written, "new");
    WriteBytes(target, "old");
    std::string reason;
    EXPECT_TRUE(system_files::FlushToDisk(written, reason)) << reason;
    EXPECT_TRUE(system_files::ReplaceDurably(written, target, reason)) << reason;
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(GetFileAttributesW(written.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsSystemFiles, FailuresCarryTheSystemsMessage)
{
    TempFolder folder;
    const std::wstring missing = folder.Path() + L"\\missing";
    std::string reason;
    EXPECT_FALSE(system_files::FlushToDisk(missing, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos);

    // Nothing is renamed into a folder that is not there.
    const std::wstring written = folder.Path() + L"\\new.tmp";
    WriteBytes(written, "new");
    reason.clear();
    EXPECT_FALSE(system_files::ReplaceDurably(written, folder.Path() + L"\\missing\\operations.list", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadBytes(written), "new");
}

// Valid UTF-8 without a mark is still read in the code page, as Windows does.
TEST(WindowsSystemFiles, ContentWithoutAMarkIsReadInTheAnsiCodePage)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the expected texts are for code page 1252; this system's is " << GetACP();
    EXPECT_EQ(system_files::TextOfAnsiBytes("K\xF6ln \x80 \x93q\x94"),
              "K\xC3\xB6ln \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
    EXPECT_EQ(system_files::TextOfAnsiBytes("K\xC3\xB6ln"), "K\xC3\x83\xC2\xB6ln");
    EXPECT_EQ(system_files::TextOfAnsiBytes(""), "");

    TempFolder folder;
    const std::string listFileName = ListFileNameFor(folder.Utf8Path());
    // Content that would be valid UTF-8: the code page decides all the same.
    WriteBytes(folder.Path() + L"\\operations.list", "\"\",Once,x,K\xC3\xB6ln\r\n");
    ScheduleTable table;
    LoadScheduleFile(table, listFileName);
    EXPECT_EQ(table.Cell(Comment, 1), "K\xC3\x83\xC2\xB6ln");
}

} // namespace
} // namespace quorvane
