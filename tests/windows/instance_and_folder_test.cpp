#include <string>

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include "platform/contract/desktop_session.h"
#include "platform/windows/user_identity.h"
#include "platform/windows/windows_backends.h"
#include "win_test_support.h"

namespace quorvane::windows_backend {
namespace {

using quorvane::testing::RunSelf;
using quorvane::testing::TempFolder;
using quorvane::testing::UniqueInstanceName;

// Exit codes of the second process (see main.cpp).
constexpr int kChildAcquired = 10;
constexpr int kChildAlreadyRunning = 11;

TEST(WindowsDataFolder, TheScheduleFileStaysBesideTheExecutable)
{
    auto folder = CreateDataFolder();
    const std::string path = folder->ExecutablePath();
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), ".exe");
    EXPECT_EQ(folder->FolderOf("C:\\Program Files\\Quorvane\\Quorvane.exe"), "C:\\Program Files\\Quorvane");
    EXPECT_EQ(folder->ScheduleFolder("C:\\Program Files\\Quorvane"), "C:\\Program Files\\Quorvane");
}

TEST(WindowsSingleInstance, ASecondProcessFindsTheMarkerTaken)
{
    {
        auto instance = CreateSingleInstance();
        ASSERT_EQ(instance->Claim("Quorvane").result, InstanceClaim::Result::Acquired);
        EXPECT_EQ(RunSelf(L"--claim-instance Quorvane"), kChildAlreadyRunning);
        // Within the process too: a second claim sees the name in use.
        EXPECT_EQ(CreateSingleInstance()->Claim("Quorvane").result, InstanceClaim::Result::AlreadyRunning);
    }
    // Released with its holder, so the next start is the only one again.
    EXPECT_EQ(RunSelf(L"--claim-instance Quorvane"), kChildAcquired);
}

UserSid CurrentUser()
{
    DWORD error = 0;
    auto user = UserSid::OfProcess(error);
    EXPECT_TRUE(user) << error;
    return *user;
}

TEST(WindowsSingleInstance, ANameTakenByAnotherKindOfObjectFailsWithTheSystemsError)
{
    const std::string name = UniqueInstanceName();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, InstanceNamesOf(name, CurrentUser()).mutex.c_str());
    ASSERT_NE(event, nullptr);
    const InstanceClaim claim = CreateSingleInstance()->Claim(name);
    EXPECT_EQ(claim.result, InstanceClaim::Result::Failed);
    EXPECT_EQ(claim.errorCode, static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
}

// Wine lets a program give a new object any owner, which sets the stage of
// another user's program holding the name; Windows does not, and skips.
TEST(WindowsSingleInstance, AMarkerOfAnotherUserIsNotBelieved)
{
    const std::string name = UniqueInstanceName();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:SYD:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE squatter = CreateMutexW(&attributes, FALSE, InstanceNamesOf(name, CurrentUser()).mutex.c_str());
    LocalFree(descriptor);
    if (!squatter)
        GTEST_SKIP() << "this system does not let a program make a mutex owned by another user";
    const InstanceClaim claim = CreateSingleInstance()->Claim(name);
    EXPECT_EQ(claim.result, InstanceClaim::Result::Failed);
    EXPECT_NE(claim.reason.find("is held by a program of another user; Quorvane runs without it."), std::string::npos)
        << claim.reason;
    CloseHandle(squatter);
}

// The lock's exit codes of the second process (see main.cpp).
constexpr int kChildLocked = 0;
constexpr int kChildRefused = 1;

TEST(WindowsDataFolderLock, OneProcessAtATimeHoldsAFolder)
{
    TempFolder folder;
    auto first = CreateSingleInstance();
    auto second = CreateSingleInstance();
    EXPECT_FALSE(first->LockDataFolder(folder.Utf8Path()));
    const auto refusal = second->LockDataFolder(folder.Utf8Path());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "Another Quorvane is already using the schedule file in \"" + folder.Utf8Path() + "\".");
    EXPECT_EQ(RunSelf(L"--lock-folder \"" + folder.Path() + L"\""), kChildRefused);

    // Let go with its holder; a trailing separator names the same lock.
    first.reset();
    EXPECT_FALSE(second->LockDataFolder(folder.Utf8Path() + "\\"));
    EXPECT_TRUE(CreateSingleInstance()->LockDataFolder(folder.Utf8Path()));
    second.reset();

    // A process that ends holding it lets go without closing anything.
    EXPECT_EQ(RunSelf(L"--lock-folder \"" + folder.Path() + L"\""), kChildLocked);
    EXPECT_FALSE(CreateSingleInstance()->LockDataFolder(folder.Utf8Path()));

    const auto missing = CreateSingleInstance()->LockDataFolder(folder.Utf8Path() + "\\missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->rfind("The schedule file's folder \"" + folder.Utf8Path() + "\\missing\" cannot be locked: ", 0),
              0u)
        << *missing;
}

bool SetFolderDacl(const std::wstring& folder, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    const BOOL set = SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set != FALSE;
}

constexpr std::uint32_t kReadWrite = kGenericRead | kGenericWrite;

class WindowsFolderAccessTest : public ::testing::Test {
protected:
    void TearDown() override { SetFolderDacl(folder_.Path(), L"D:(A;OICI;FA;;;WD)"); }

    TempFolder folder_;
    std::unique_ptr<FolderAccess> access_ = CreateFolderAccess();
};

TEST_F(WindowsFolderAccessTest, AWritableFolderWithAWideNameIsGranted)
{
    EXPECT_TRUE(access_->CanAccessFolder(folder_.Utf8Path(), kReadWrite));
    EXPECT_TRUE(access_->CanAccessFolder(folder_.Utf8Path() + "\\", kReadWrite));
    EXPECT_TRUE(access_->CanAccessFolder(folder_.Utf8Path(), kGenericRead));
}

TEST_F(WindowsFolderAccessTest, AFolderWhoseDaclDeniesWritingIsRefused)
{
    // Everyone may read and list; writing is denied to everyone.
    ASSERT_TRUE(SetFolderDacl(folder_.Path(), L"D:P(D;OICI;0x116;;;WD)(A;OICI;0x1200A9;;;WD)"));
    EXPECT_FALSE(access_->CanAccessFolder(folder_.Utf8Path(), kReadWrite));
    EXPECT_FALSE(access_->CanAccessFolder(folder_.Utf8Path(), kGenericWrite));
    EXPECT_TRUE(access_->CanAccessFolder(folder_.Utf8Path(), kGenericRead));
    // And granted again once writing is allowed.
    ASSERT_TRUE(SetFolderDacl(folder_.Path(), L"D:(A;OICI;FA;;;WD)"));
    EXPECT_TRUE(access_->CanAccessFolder(folder_.Utf8Path(), kReadWrite));
}

TEST_F(WindowsFolderAccessTest, AMissingFolderIsRefused)
{
    EXPECT_FALSE(access_->CanAccessFolder(folder_.Utf8Path() + "\\missing", kReadWrite));
    EXPECT_FALSE(access_->CanAccessFolder("", kReadWrite));
}

} // namespace
} // namespace quorvane::windows_backend

// The tests run in a logged-on session, whose window station is visible: a
// clock command from here may start the program to run its clock.
TEST(WindowsDesktopSession, ALoggedOnSessionsDesktopIsReachable) { EXPECT_TRUE(quorvane::DesktopReachable()); }
