/*
 * Checks what CreatePlatform builds from the environment. With QUORVANE_PLATFORM cleared, every
 * backend is present and real except the message boxes. With it set to "simulated" and
 * QUORVANE_SIM_DIR naming a folder, power and address calls are written to calls.log in that
 * folder instead of reaching the system.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/contract/platform.h"
#include "win_test_support.h"

namespace quorvane {
namespace {

TEST(WindowsNativePlatform, EveryPartIsTheWin32One)
{
    // Cleared so that a value left by the shell or by another test cannot switch this run to the
    // simulated machine.
    _putenv_s("QUORVANE_PLATFORM", "");
    const auto platform = CreatePlatform();
    EXPECT_FALSE(platform->simulated);
    EXPECT_NE(platform->power, nullptr);
    EXPECT_NE(platform->idleTime, nullptr);
    EXPECT_NE(platform->powerStatus, nullptr);
    EXPECT_NE(platform->settings, nullptr);
    EXPECT_NE(platform->startAtLogon, nullptr);
    EXPECT_NE(platform->singleInstance, nullptr);
    EXPECT_NE(platform->folderAccess, nullptr);
    EXPECT_NE(platform->regionalFormat, nullptr);
    EXPECT_NE(platform->addressOpener, nullptr);
    EXPECT_NE(platform->clock, nullptr);
    // The user interface supplies the boxes that are really shown.
    EXPECT_EQ(platform->messageBoxes, nullptr);
    // The real idle source has to give a reading here, not an empty one.
    EXPECT_TRUE(platform->idleTime->IdleMilliseconds().has_value());
}

TEST(WindowsNativePlatform, TheSimulatedMachineTakesOverThePowerCallsInAWideFolder)
{
    testing::TempFolder folder;
    _putenv_s("QUORVANE_PLATFORM", "simulated");
    _wputenv_s(L"QUORVANE_SIM_DIR", folder.Path().c_str());
    const auto platform = CreatePlatform();
    // Both variables are cleared straight after creation, so the log checks below only pass if the
    // platform kept the folder it read when it was made.
    _putenv_s("QUORVANE_PLATFORM", "");
    _wputenv_s(L"QUORVANE_SIM_DIR", L"");
    ASSERT_TRUE(platform->simulated);
    platform->power->Shutdown({});
    platform->addressOpener->Open("https://example.org/");
    HANDLE log = CreateFileW((folder.Path() + L"\\calls.log").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    char text[256] = {};
    DWORD read = 0;
    ReadFile(log, text, sizeof text - 1, &read, nullptr);
    CloseHandle(log);
    // The log holds one line per call, in call order: the shutdown with no options, then the
    // opened address.
    EXPECT_EQ(std::string(text, read), "shutdown\nopen https://example.org/\n");
}

} // namespace
} // namespace quorvane
