/*
 * Tests where the Linux build keeps its schedule. ChooseDataFolder decides from plain facts about
 * the executable's folder and the environment. The object from CreateDataFolder reads the real
 * executable path and makes the chosen folder. The last test hands a folder that cannot be made to
 * the folder access check.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/contract/folder_access.h"
#include "platform/linux/data_folder_linux.h"
#include "platform/linux/linux_backends.h"
#include "support/temp_folder.h"

using namespace quorvane::linux_backend;

TEST(DataFolderLinux, ChoosesBesideTheExecutableOrTheUsersDataFolder)
{
    struct Case {
        const char* what;
        // The executable's folder, whether it is writable, whether it already holds the file, the
        // data home, the home folder and, where given as false, that the executable's path is not
        // known.
        DataFolderFacts facts;
        std::string expected;
    };
    // In these cases a writable folder, or one holding the file, is kept, except system folders
    // such as /usr/bin and /usr/local/bin, a user's .local/bin, or an unknown executable.
    // Otherwise the program's subfolder goes under the data home, or under home's .local/share,
    // and with neither the executable's folder stays.
    const Case cases[] = {
        {"writable", {"/opt/q", true, false, "/data", "/home/u"}, "/opt/q"},
        {"holds the file", {"/opt/q", false, true, "/data", "/home/u"}, "/opt/q"},
        {"installed, data home set", {"/usr/bin", false, false, "/data/", "/home/u"}, "/data/Ostrevant/Quorvane"},
        {"installed, no data home",
         {"/usr/bin", false, false, "", "/home/u"},
         "/home/u/.local/share/Ostrevant/Quorvane"},
        {"home is the root", {"/usr/bin", false, false, "", "/"}, "/.local/share/Ostrevant/Quorvane"},
        {"no home at all", {"/usr/bin", false, false, "", ""}, "/usr/bin"},
        {"root folder", {"", true, false, "", "/home/u"}, ""},
        {"executable not known", {"", true, true, "/data", "/home/u", false}, "/data/Ostrevant/Quorvane"},
        // Root may write the system's folders; what it runs there is installed.
        {"system folder, writable", {"/usr/bin", true, false, "/data", "/root"}, "/data/Ostrevant/Quorvane"},
        {"system folder holds a file", {"/usr/local/bin", true, true, "/data", "/root"}, "/data/Ostrevant/Quorvane"},
        {"a name that starts alike", {"/usrdata/q", true, false, "/data", "/home/u"}, "/usrdata/q"},
        {"installed in the user's bin",
         {"/home/u/.local/bin", true, false, "/data", "/home/u"},
         "/data/Ostrevant/Quorvane"},
        {"a bin folder with the user's file", {"/home/u/bin", true, true, "/data", "/home/u"}, "/home/u/bin"},
    };
    // A trailing slash on the data home is dropped, a home of "/" gives no doubled slash, and
    // "/usrdata/q" shows that system folders match by whole path parts, not by leading letters.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDataFolder(c.facts), c.expected) << c.what;
}

TEST(DataFolderLinux, TheExecutablesFolderKeepsItsBytes)
{
    auto folder = CreateDataFolder();
    const std::string path = folder->ExecutablePath();
    EXPECT_EQ(path, std::filesystem::read_symlink("/proc/self/exe").string());
    // Bytes that are not UTF-8 come back unchanged, and a file in the root folder gives the empty
    // string, as the root folder does in ChooseDataFolder.
    EXPECT_EQ(folder->FolderOf("/a/\xff\xfe/quorvane"), "/a/\xff\xfe");
    EXPECT_EQ(folder->FolderOf("/quorvane"), "");
}

TEST(DataFolderLinux, TheUsersDataFolderIsMadeOnFirstUse)
{
    quorvane::testing_support::TempFolder scratch;
    const std::string program = scratch.Utf8() + "/program";
    std::filesystem::create_directory(program);
    ::chmod(program.c_str(), 0555);
    setenv("XDG_DATA_HOME", (scratch.Utf8() + "/data").c_str(), 1);
    auto folder = CreateDataFolder();
    const std::string chosen = folder->ScheduleFolder(program);
    // Root ignores the folder's mode, so for root the program's folder counts as writable and is
    // kept.
    if (::geteuid() == 0) {
        EXPECT_EQ(chosen, program) << "root may write every folder";
    } else {
        EXPECT_EQ(chosen, scratch.Utf8() + "/data/Ostrevant/Quorvane");
        EXPECT_TRUE(std::filesystem::is_directory(chosen));
    }
    ::chmod(program.c_str(), 0755);
}

// A data folder that cannot be made (its parent is a file) is named all the
// same, unmade, and is one the folder check then refuses: the start tells
// the user which folder it needs.
TEST(DataFolderLinux, ADataFolderThatCannotBeMadeIsNamedAndRefused)
{
    quorvane::testing_support::TempFolder scratch;
    const std::string program = scratch.Utf8() + "/bin";
    std::filesystem::create_directory(program);
    {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the data home is set beneath it.
        std::ofstream(scratch.Utf8() + "/afile") << "x";
    }
    setenv("XDG_DATA_HOME", (scratch.Utf8() + "/afile/data").c_str(), 1);
    const std::string chosen = CreateDataFolder()->ScheduleFolder(program);
    EXPECT_EQ(chosen, scratch.Utf8() + "/afile/data/Ostrevant/Quorvane");
    EXPECT_FALSE(CreateFolderAccess()->CanAccessFolder(chosen, quorvane::kGenericRead | quorvane::kGenericWrite));
}
