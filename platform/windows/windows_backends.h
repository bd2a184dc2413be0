#pragma once

#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/contract/platform.h"

// The Win32 implementations of each part of the platform contract.
namespace quorvane::windows_backend {

// The calls through which the computer's power and session state changes.
// Tests hand in their own table so that nothing real is switched off.
struct PowerApi {
    BOOLEAN(WINAPI* isPwrHibernateAllowed)();
    BOOLEAN(WINAPI* isPwrShutdownAllowed)();
    BOOLEAN(WINAPI* setSuspendState)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupEventsDisabled);
    BOOL(WINAPI* exitWindowsEx)(UINT flags, DWORD reason);
    BOOL(WINAPI* lockWorkStation)();
    HANDLE(WINAPI* getCurrentProcess)();
    BOOL(WINAPI* openProcessToken)(HANDLE process, DWORD access, PHANDLE token);
    BOOL(WINAPI* lookupPrivilegeValueW)(LPCWSTR system, LPCWSTR name, PLUID luid);
    BOOL(WINAPI* adjustTokenPrivileges)
    (HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD bufferLength, PTOKEN_PRIVILEGES previous,
     PDWORD returnLength);
    BOOL(WINAPI* closeHandle)(HANDLE handle);

    static PowerApi System();
};

struct IdleApi {
    DWORD(WINAPI* getTickCount)();
    BOOL(WINAPI* getLastInputInfo)(PLASTINPUTINFO info);

    static IdleApi System();
};

struct ShellApi {
    HINSTANCE(WINAPI* shellExecuteW)
    (HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show);

    static ShellApi System();
};

std::unique_ptr<PowerControl> CreatePowerControl(const PowerApi& api = PowerApi::System());
std::unique_ptr<IdleTimeSource> CreateIdleTimeSource(const IdleApi& api = IdleApi::System());
std::unique_ptr<PowerStatusSource> CreatePowerStatusSource();
std::unique_ptr<SettingsStore> CreateSettingsStore();
std::unique_ptr<StartAtLogon> CreateStartAtLogon();
std::unique_ptr<SingleInstance> CreateSingleInstance();
std::unique_ptr<DataFolder> CreateDataFolder();
std::unique_ptr<FolderAccess> CreateFolderAccess();
std::unique_ptr<RegionalFormatSource> CreateRegionalFormatSource();
std::unique_ptr<AddressOpener> CreateAddressOpener(const ShellApi& api = ShellApi::System());
std::unique_ptr<LocalClock> CreateLocalClock();
std::unique_ptr<SystemEvents> CreateSystemEvents();

class UserSid;

// The names of the instance guard for a name and a user: the marker, a
// mutex in the session's namespace, and the channel, a named pipe; both
// carry the user's SID, the pipe also the session's number. Empty when the
// session cannot be told.
struct InstanceObjectNames {
    std::wstring mutex;
    std::wstring pipe;
};
InstanceObjectNames InstanceNamesOf(const std::string& name, const UserSid& user);

// Milliseconds between two GetTickCount readings, modulo 2^32 and taken as
// signed, so that the counter's wrap after 49.7 days does not matter.
std::int32_t TickDifference(DWORD now, DWORD earlier);

// What GetSystemPowerStatus said, as a reading of the battery: none when
// the computer has no battery, or when it gives no real battery level.
std::optional<PowerStatus> PowerReadingOf(const SYSTEM_POWER_STATUS& status);

// A date or time picture of the locale ("d/M/yyyy", "h:mm:ss tt",
// "HH' h 'mm") in the pattern letters of RegionalFormat.
std::string PatternFromLocalePicture(const std::string& picture);

inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValue = "Quorvane";

} // namespace quorvane::windows_backend
