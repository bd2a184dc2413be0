#include <string>

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include "platform/windows/windows_backends.h"
#include "win_test_support.h"

namespace quorvane::windows_backend {
namespace {

using quorvane::testing::RunSelf;
using quorvane::testing::TempFolder;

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

TEST(WindowsSingleInstance, ANameTakenByAnotherKindOfObjectFailsWithTheSystemsError)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, L"QuorvaneTakenByAnEvent");
    ASSERT_NE(event, nullptr);
    const InstanceClaim claim = CreateSingleInstance()->Claim("QuorvaneTakenByAnEvent");
    EXPECT_EQ(claim.result, InstanceClaim::Result::Failed);
    EXPECT_EQ(claim.errorCode, static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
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
