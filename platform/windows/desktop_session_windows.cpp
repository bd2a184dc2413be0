#include "platform/contract/desktop_session.h"

#include <windows.h>

namespace quorvane {

// A program started from a Windows session always has its desktop.
bool DesktopReachable() { return true; }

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
