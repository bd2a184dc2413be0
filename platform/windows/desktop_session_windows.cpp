#include "platform/contract/desktop_session.h"

#include <windows.h>

namespace quorvane {

// A program of a logged-on user's session has a visible window station; one
// started by a service, a task run "whether the user is logged on or not"
// or a remote shell has none, and the window it shows nobody sees.
bool DesktopReachable()
{
    USEROBJECTFLAGS flags{};
    const HWINSTA station = GetProcessWindowStation();
    if (!station || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
        return true; // cannot tell: as before, the started program shows what it can
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool StartedProgramEnded(std::int64_t processId)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return true;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

} // namespace quorvane
