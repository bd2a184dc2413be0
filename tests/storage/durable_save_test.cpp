// A save reaches the disk before and after its rename: the temporary file is
// synced, renamed over the schedule file, and then the folder is synced. The
// test binary records the C library's fsync and rename calls on their way.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/contract/system_files.h"
#include "storage/schedule_file.h"
#include "support/temp_folder.h"

namespace {

// Null outside DurableSaveTest, so fsync and rename calls elsewhere in the binary pass through
// without being recorded.
std::vector<std::string>* recorded = nullptr;

// Resolves the descriptor's path through /proc/self/fd. readlink writes no terminator, so the
// returned length bounds the string, and one byte of the buffer is held back. A failed lookup
// gives "?".
std::string PathOfDescriptor(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}

} // namespace

// Defined in the test binary, this fsync is found before the C library's. The real one is fetched
// once with RTLD_NEXT, and every call is passed on to it.
extern "C" int fsync(int fd)
{
    if (recorded)
        recorded->push_back("fsync " + PathOfDescriptor(fd));
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

// The same interposition for rename; noexcept matches the declaration that <cstdio> brings in.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (recorded)
        recorded->push_back(std::string("rename ") + from + " " + to);
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

class DurableSaveTest : public ::testing::Test {
protected:
    // calls_ belongs to the running test, and TearDown clears the pointer before the fixture and
    // its vector go away.
    void SetUp() override { recorded = &calls_; }
    void TearDown() override { recorded = nullptr; }
    std::vector<std::string> calls_;
};

TEST_F(DurableSaveTest, TemporaryFileIsSyncedRenamedAndTheFolderSynced)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    WriteBytes(folder.Path() / "operations.list", "old");
    ScheduleTable table;
    // An empty table is saved over a file that holds "old".
    SaveOperationsList(table, file);

    // Exactly three calls, in this order: fsync of the temporary file, rename onto the list file,
    // fsync of the folder.
    ASSERT_EQ(calls_.size(), 3u) << ::testing::PrintToString(calls_);
    // Paths from /proc are fully resolved, so they are compared with the canonical folder, while
    // rename receives the path as built from the folder given.
    const std::string canonical = fs::canonical(folder.Path()).string();
    // Dropping "fsync " (six characters) leaves the temporary file's path.
    const std::string temporary = calls_[0].substr(6);
    EXPECT_EQ(calls_[0].substr(0, 6), "fsync ");
    EXPECT_EQ(fs::path(temporary).parent_path().string(), canonical);
    EXPECT_EQ(calls_[1], "rename " + (folder.Path() / fs::path(temporary).filename()).string() + " " + file);
    EXPECT_EQ(calls_[2], "fsync " + canonical);
    // The saved file starts with the UTF-8 byte-order mark.
    EXPECT_EQ(ReadBytes(folder.Path() / "operations.list").substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(DurableSaveTest, FailuresCarryTheSystemsReason)
{
    TempFolder folder;
    std::string reason;
    EXPECT_FALSE(system_files::FlushToDisk(folder.Path() / "missing", reason));
    // The reason is the system's text for ENOENT.
    EXPECT_EQ(reason, "No such file or directory");

    reason.clear();
    EXPECT_FALSE(system_files::ReplaceDurably(folder.Path() / "missing", folder.Path() / "target", reason));
    EXPECT_EQ(reason, "No such file or directory");

    WriteBytes(folder.Path() / "new", "new");
    WriteBytes(folder.Path() / "target", "old");
    // Success moves "new" over "target" and leaves no "new" behind.
    EXPECT_TRUE(system_files::ReplaceDurably(folder.Path() / "new", folder.Path() / "target", reason));
    EXPECT_EQ(ReadBytes(folder.Path() / "target"), "new");
    EXPECT_FALSE(fs::exists(folder.Path() / "new"));
}

} // namespace
} // namespace quorvane
