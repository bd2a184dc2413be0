#include <windows.h>

#include <powrprof.h>

#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// EWX_FORCE ends the session without asking other applications.
constexpr UINT kShutdownFlags = EWX_SHUTDOWN | EWX_FORCE; // 5, not EWX_POWEROFF
constexpr UINT kRestartFlags = EWX_REBOOT | EWX_FORCE;    // 6
constexpr UINT kLogOffFlags = EWX_LOGOFF | EWX_FORCE;     // 4

// Results are discarded throughout: the callers never learn whether an
// operation took place.
class Win32PowerControl : public PowerControl {
public:
    explicit Win32PowerControl(const PowerApi& api) : api_(api) {}

    bool HibernateAllowed() override { return api_.isPwrHibernateAllowed() != FALSE; }
    bool ShutdownAllowed() override { return api_.isPwrShutdownAllowed() != FALSE; }
    void Shutdown() override { api_.exitWindowsEx(kShutdownFlags, 0); }
    void Restart() override { api_.exitWindowsEx(kRestartFlags, 0); }
    void LogOff() override { api_.exitWindowsEx(kLogOffFlags, 0); }
    void Lock() override { api_.lockWorkStation(); }
    // Hibernate, not sleep; wake-up events stay enabled.
    void Hibernate() override { api_.setSuspendState(TRUE, FALSE, FALSE); }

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
