/*
 * Tests the Windows power backend against a table of fake system functions. Each fake records its
 * call, with its arguments rendered as text, into the FakeSystem that the global pointer fake
 * names, and answers from that record's fields. The fixture points fake at its own record in SetUp
 * and builds the PowerControl from FakeApi. Tests compare the recorded call list with an expected
 * sequence, or collect the PowerOutcome callbacks. The last test uses the real token functions of
 * this process instead.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/power_actions.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

using Calls = std::vector<std::string>;

// What the fake table saw, in call order, and what it answers.
struct FakeSystem {
    // Each entry is one fake call with its arguments as text, e.g. "ExitWindowsEx(5,0)".
    std::vector<std::string> calls;
    // Returned by the availability fakes; both default to TRUE, so operations proceed unless a
    // case turns one off.
    BOOLEAN hibernateAllowed = TRUE;
    BOOLEAN shutdownAllowed = TRUE;
    // When FALSE, the token and lookup fakes fail without filling their out parameters, so the
    // token stays null.
    BOOL tokenOpens = TRUE;
    BOOL privilegeFound = TRUE;
    // A copy of the record AdjustTokenPrivileges received, so tests can check its count, LUID and
    // attributes after the call.
    TOKEN_PRIVILEGES adjusted{};
    DWORD failWith = ERROR_SUCCESS; // the operations fail with this error
};
// Points at the fixture's record between SetUp and TearDown; every fake writes through it.
FakeSystem* fake = nullptr;

// Handle values the fakes hand out, so later calls can be checked to pass them on unchanged.
const HANDLE kProcess = reinterpret_cast<HANDLE>(0x1234);
const HANDLE kToken = reinterpret_cast<HANDLE>(0x5678);
// The LUID the lookup fake writes, which is compared field by field in the adjusted record.
constexpr LUID kShutdownLuid{19, 0};

// Renders a handle or access mask as lowercase hex with a 0x prefix; a null handle becomes "0x0".
std::string Hex(std::uintptr_t value)
{
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}
std::string Hex(const void* p) { return Hex(reinterpret_cast<std::uintptr_t>(p)); }

// What an operation returns: done, or failed with the fake's error.
BOOL Outcome()
{
    // Success leaves the last error untouched. Failure sets it first, so the backend can read the
    // reason with GetLastError.
    if (fake->failWith == ERROR_SUCCESS)
        return TRUE;
    SetLastError(fake->failWith);
    return FALSE;
}

BOOLEAN WINAPI FakeIsPwrHibernateAllowed()
{
    fake->calls.push_back("IsPwrHibernateAllowed");
    return fake->hibernateAllowed;
}
BOOLEAN WINAPI FakeIsPwrShutdownAllowed()
{
    fake->calls.push_back("IsPwrShutdownAllowed");
    return fake->shutdownAllowed;
}
// Booleans are printed as numbers, so hibernate=1, force=0, wakeupDisabled=0 is recorded as
// "SetSuspendState(1,0,0)".
BOOLEAN WINAPI FakeSetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupDisabled)
{
    fake->calls.push_back("SetSuspendState(" + std::to_string(hibernate) + "," + std::to_string(force) + "," +
                          std::to_string(wakeupDisabled) + ")");
    return Outcome();
}
BOOL WINAPI FakeExitWindowsEx(UINT flags, DWORD reason)
{
    fake->calls.push_back("ExitWindowsEx(" + std::to_string(flags) + "," + std::to_string(reason) + ")");
    return Outcome();
}
BOOL WINAPI FakeLockWorkStation()
{
    fake->calls.push_back("LockWorkStation");
    return Outcome();
}
HANDLE WINAPI FakeGetCurrentProcess()
{
    fake->calls.push_back("GetCurrentProcess");
    return kProcess;
}
BOOL WINAPI FakeOpenProcessToken(HANDLE process, DWORD access, PHANDLE token)
{
    fake->calls.push_back("OpenProcessToken(" + Hex(process) + "," + Hex(access) + ")");
    if (!fake->tokenOpens)
        return FALSE;
    *token = kToken;
    return TRUE;
}
// Records only whether a system name was given and whether the shutdown privilege was asked for,
// which keeps the expected text stable.
BOOL WINAPI FakeLookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, PLUID luid)
{
    fake->calls.push_back(std::string("LookupPrivilegeValueW(") + (system ? "system" : "null") + "," +
                          (std::wstring(name) == L"SeShutdownPrivilege" ? "SeShutdownPrivilege" : "other") + ")");
    if (!fake->privilegeFound)
        return FALSE;
    *luid = kShutdownLuid;
    return TRUE;
}
// Records the token, the disableAll flag, the buffer length and whether the two optional out
// pointers were passed; it always succeeds.
BOOL WINAPI FakeAdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD bufferLength,
                                      PTOKEN_PRIVILEGES previous, PDWORD returnLength)
{
    fake->calls.push_back("AdjustTokenPrivileges(" + Hex(token) + "," + std::to_string(disableAll) + ",len " +
                          std::to_string(bufferLength) + "," + (previous ? "prev" : "null") + "," +
                          (returnLength ? "ret" : "null") + ")");
    fake->adjusted = *state;
    return TRUE;
}
BOOL WINAPI FakeCloseHandle(HANDLE handle)
{
    fake->calls.push_back("CloseHandle(" + Hex(handle) + ")");
    return TRUE;
}

// The pointers are listed in the order PowerApi takes them; a swap would route one operation to
// another's fake.
PowerApi FakeApi()
{
    return {&FakeIsPwrHibernateAllowed, &FakeIsPwrShutdownAllowed, &FakeSetSuspendState,  &FakeExitWindowsEx,
            &FakeLockWorkStation,       &FakeGetCurrentProcess,    &FakeOpenProcessToken, &FakeLookupPrivilegeValueW,
            &FakeAdjustTokenPrivileges, &FakeCloseHandle};
}

class WindowsPowerTest : public ::testing::Test {
protected:
    // SetUp runs before each test body, so every fake call in a test writes into this fixture's
    // system_.
    void SetUp() override { fake = &system_; }
    // Cleared so that a fake reached after the test cannot write into a destroyed record.
    void TearDown() override { fake = nullptr; }

    FakeSystem system_;
    std::unique_ptr<PowerControl> power_ = CreatePowerControl(FakeApi());
};

// One row per operation name: the availability answers to fake, and the exact calls expected.
struct OperationCase {
    const char* name;
    bool hibernateAllowed;
    bool shutdownAllowed;
    std::vector<std::string> calls;
};

TEST_F(WindowsPowerTest, EachOperationMakesItsCallWithItsFlagsAfterItsPrecondition)
{
    // Names match regardless of letter case ("Log off" and "LOG OFF" both log off) but not
    // regardless of spacing ("Logoff" makes no call), and an empty name does nothing. Shutdown and
    // Hibernate first ask whether they are allowed and stop there on a no; Restart, Log off and
    // Lock ask nothing.
    const std::vector<OperationCase> cases = {
        {"Shutdown", true, true, {"IsPwrShutdownAllowed", "ExitWindowsEx(5,0)"}},
        {"Shutdown", true, false, {"IsPwrShutdownAllowed"}},
        {"Restart", false, false, {"ExitWindowsEx(6,0)"}},
        {"Log off", false, false, {"ExitWindowsEx(4,0)"}},
        {"LOG OFF", true, true, {"ExitWindowsEx(4,0)"}},
        {"Logoff", true, true, {}},
        {"Lock", false, false, {"LockWorkStation"}},
        {"Hibernate", true, true, {"IsPwrHibernateAllowed", "SetSuspendState(1,0,0)"}},
        {"hibernate", false, true, {"IsPwrHibernateAllowed"}},
        {"", true, true, {}},
    };
    for (const auto& c : cases) {
        // Resets the call list and every flag, so one case's calls do not leak into the next.
        system_ = {};
        system_.hibernateAllowed = c.hibernateAllowed;
        system_.shutdownAllowed = c.shutdownAllowed;
        ExecuteOperation(c.name, *power_);
        EXPECT_EQ(system_.calls, c.calls) << "operation \"" << c.name << "\"";
    }
}

// Each operation's outcome comes once: done, or refused with why.
TEST_F(WindowsPowerTest, AFailedCallIsToldOnceWithItsReason)
{
    // Each error is paired with the exact reason text expected; success has an empty reason.
    const struct {
        DWORD error;
        const char* reason;
    } cases[] = {
        {ERROR_SUCCESS, ""},
        {ERROR_PRIVILEGE_NOT_HELD, "this user may not shut down this computer (the shutdown privilege is not held)"},
        {ERROR_ACCESS_DENIED, "the system refused it (access denied)"},
    };
    for (const auto& c : cases) {
        // All five operations go through the same reporting, so each must give exactly one outcome
        // per error.
        for (const char* operation : {"Shutdown", "Restart", "Log off", "Lock", "Hibernate"}) {
            system_ = {};
            system_.failWith = c.error;
            std::vector<PowerOutcome> outcomes;
            // The callback collects outcomes; getting none, or more than one, fails the size check
            // below.
            ExecuteOperation(operation, *power_, [&](const PowerOutcome& o) { outcomes.push_back(o); });
            ASSERT_EQ(outcomes.size(), 1u) << operation;
            EXPECT_EQ(outcomes[0].done, c.error == ERROR_SUCCESS) << operation;
            EXPECT_EQ(outcomes[0].reason, c.reason) << operation;
        }
    }
    system_ = {};
    // An error with no text of its own still gets the general refusal wording, with some detail in
    // parentheses.
    system_.failWith = ERROR_NOT_SUPPORTED;
    std::vector<PowerOutcome> outcomes;
    power_->Lock([&](const PowerOutcome& o) { outcomes.push_back(o); });
    ASSERT_EQ(outcomes.size(), 1u);
    // rfind at position 0 is a starts-with test: it returns 0 only when the reason begins with the
    // given text.
    EXPECT_EQ(outcomes[0].reason.rfind("the system refused it (", 0), 0u) << outcomes[0].reason;
}

// The availability methods pass the system's answers through unchanged; each flag is flipped on
// its own to show neither is fixed.
TEST_F(WindowsPowerTest, AvailabilityIsTheSystemsAnswer)
{
    system_.hibernateAllowed = FALSE;
    system_.shutdownAllowed = TRUE;
    EXPECT_FALSE(power_->HibernateAllowed());
    EXPECT_TRUE(power_->ShutdownAllowed());
    system_.hibernateAllowed = TRUE;
    system_.shutdownAllowed = FALSE;
    EXPECT_TRUE(power_->HibernateAllowed());
    EXPECT_FALSE(power_->ShutdownAllowed());
}

TEST_F(WindowsPowerTest, ShutdownPrivilegeRecordAndCalls)
{
    // Expected order: open the current process's token, look up the shutdown privilege's LUID by
    // name on the local system, adjust with disableAll 0, request no previous state, and close the
    // token.
    power_->EnableShutdownPrivilege();
    EXPECT_EQ(system_.calls, (Calls{"GetCurrentProcess", "OpenProcessToken(" + Hex(kProcess) + ",0x28)",
                                    "LookupPrivilegeValueW(null,SeShutdownPrivilege)",
                                    "AdjustTokenPrivileges(" + Hex(kToken) + ",0,len 0,null,null)",
                                    "CloseHandle(" + Hex(kToken) + ")"}));
    // The record has one entry, carrying the LUID the lookup returned and only the enabled
    // attribute.
    EXPECT_EQ(system_.adjusted.PrivilegeCount, 1u);
    EXPECT_EQ(system_.adjusted.Privileges[0].Luid.LowPart, kShutdownLuid.LowPart);
    EXPECT_EQ(system_.adjusted.Privileges[0].Luid.HighPart, kShutdownLuid.HighPart);
    EXPECT_EQ(system_.adjusted.Privileges[0].Attributes, static_cast<DWORD>(SE_PRIVILEGE_ENABLED));
}

TEST_F(WindowsPowerTest, NoPrivilegeStepIsSkippedAfterAFailure)
{
    // With both the token open and the lookup failing, every step still runs.
    // AdjustTokenPrivileges receives the null token (0x0), and no CloseHandle follows because no
    // token was opened.
    system_.tokenOpens = FALSE;
    system_.privilegeFound = FALSE;
    power_->EnableShutdownPrivilege();
    EXPECT_EQ(system_.calls, (Calls{"GetCurrentProcess", "OpenProcessToken(" + Hex(kProcess) + ",0x28)",
                                    "LookupPrivilegeValueW(null,SeShutdownPrivilege)",
                                    "AdjustTokenPrivileges(0x0,0,len 0,null,null)"}));
    // The record is still built with one enabled entry.
    EXPECT_EQ(system_.adjusted.PrivilegeCount, 1u);
    EXPECT_EQ(system_.adjusted.Privileges[0].Attributes, static_cast<DWORD>(SE_PRIVILEGE_ENABLED));
}

// The real token calls: only the privilege is changed, nothing is switched off.
std::optional<DWORD> ShutdownPrivilegeAttributes()
{
    // Opened with TOKEN_QUERY only, so reading the attributes cannot alter them.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::nullopt;
    LUID luid{};
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid);
    // A fixed buffer; if GetTokenInformation fails, attributes stays empty and the caller sees no
    // privilege.
    std::vector<BYTE> buffer(4096);
    DWORD length = 0;
    std::optional<DWORD> attributes;
    if (GetTokenInformation(token, TokenPrivileges, buffer.data(), static_cast<DWORD>(buffer.size()), &length)) {
        const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
        // Scans the whole list and compares both LUID halves; nullopt is returned when the token
        // does not list the privilege.
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const LUID& l = privileges->Privileges[i].Luid;
            if (l.LowPart == luid.LowPart && l.HighPart == luid.HighPart)
                attributes = privileges->Privileges[i].Attributes;
        }
    }
    CloseHandle(token);
    return attributes;
}

TEST(WindowsPrivilege, EnablesTheShutdownPrivilegeOfTheProcessToken)
{
    // Start from a disabled privilege, whatever the token came with.
    HANDLE token = nullptr;
    // Adjust rights are needed here, unlike in the reader above, to switch the privilege off
    // first.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES off{};
    off.PrivilegeCount = 1;
    ASSERT_TRUE(LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &off.Privileges[0].Luid));
    off.Privileges[0].Attributes = 0;
    // Attributes 0 disables the privilege, so an enabled bit seen afterwards can only come from
    // EnableShutdownPrivilege.
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &off, 0, nullptr, nullptr));
    CloseHandle(token);
    auto before = ShutdownPrivilegeAttributes();
    ASSERT_TRUE(before.has_value()) << "the token holds no shutdown privilege";
    // Stops the test if disabling did not take, since the later check would then prove nothing.
    ASSERT_EQ(*before & SE_PRIVILEGE_ENABLED, 0u);

    // A PowerControl built without an argument uses the real system functions.
    CreatePowerControl()->EnableShutdownPrivilege();

    auto after = ShutdownPrivilegeAttributes();
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(*after & SE_PRIVILEGE_ENABLED, 0u);
}

} // namespace
} // namespace quorvane::windows_backend
