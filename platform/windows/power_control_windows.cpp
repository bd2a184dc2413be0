#include <windows.h>

#include <powrprof.h>
#include <string>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// EWX_FORCE ends the session without asking other applications.
constexpr UINT kShutdownFlags = EWX_SHUTDOWN | EWX_FORCE; // 5, not EWX_POWEROFF
constexpr UINT kRestartFlags = EWX_REBOOT | EWX_FORCE;    // 6
constexpr UINT kLogOffFlags = EWX_LOGOFF | EWX_FORCE;     // 4

class Win32PowerControl : public PowerControl {
public:
    explicit Win32PowerControl(const PowerApi& api) : api_(api) {}

    bool HibernateAllowed() override { return api_.isPwrHibernateAllowed() != FALSE; }
    bool ShutdownAllowed() override { return api_.isPwrShutdownAllowed() != FALSE; }
    void Shutdown(PowerOutcomeHandler outcome) override { Done(api_.exitWindowsEx(kShutdownFlags, 0), outcome); }
    void Restart(PowerOutcomeHandler outcome) override { Done(api_.exitWindowsEx(kRestartFlags, 0), outcome); }
    void LogOff(PowerOutcomeHandler outcome) override { Done(api_.exitWindowsEx(kLogOffFlags, 0), outcome); }
    void Lock(PowerOutcomeHandler outcome) override { Done(api_.lockWorkStation(), outcome); }
    // Hibernate, not sleep; wake-up events stay enabled.
    void Hibernate(PowerOutcomeHandler outcome) override { Done(api_.setSuspendState(TRUE, FALSE, FALSE), outcome); }

    void EnableShutdownPrivilege() override
    {
        // No step is skipped when an earlier one failed; a failure only means
        // that shutdown, restart and hibernate will fail silently later.
        HANDLE token = nullptr;
        const BOOL opened =
            api_.openProcessToken(api_.getCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token);
        TOKEN_PRIVILEGES privileges{};
        api_.lookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        api_.adjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        // The privilege belongs to the token, so it outlives our handle.
        if (opened && token)
            api_.closeHandle(token);
    }

private:
    // The calls return at once; a zero result means the system refused,
    // and its last error says why.
    static void Done(BOOL result, const PowerOutcomeHandler& outcome)
    {
        const DWORD error = result ? ERROR_SUCCESS : GetLastError();
        Report(outcome, result ? PowerOutcome::Done() : PowerOutcome::Refused(RefusalReason(error)));
    }

    static std::string RefusalReason(DWORD error)
    {
        switch (error) {
        case ERROR_SUCCESS:
            return "the system refused it";
        case ERROR_PRIVILEGE_NOT_HELD:
            return "this user may not shut down this computer (the shutdown privilege is not held)";
        case ERROR_ACCESS_DENIED:
            return "the system refused it (access denied)";
        default:
            return "the system refused it (" + SystemErrorText(error) + ")";
        }
    }

    PowerApi api_;
};

} // namespace

PowerApi PowerApi::System()
{
    return {&::IsPwrHibernateAllowed, &::IsPwrShutdownAllowed, &::SetSuspendState,  &::ExitWindowsEx,
            &::LockWorkStation,       &::GetCurrentProcess,    &::OpenProcessToken, &::LookupPrivilegeValueW,
            &::AdjustTokenPrivileges, &::CloseHandle};
}

std::unique_ptr<PowerControl> CreatePowerControl(const PowerApi& api)
{
    return std::make_unique<Win32PowerControl>(api);
}

} // namespace quorvane::windows_backend
