#include "platform/contract/desktop_session.h"

namespace quorvane {

// A program started from a Windows session always has its desktop.
bool DesktopReachable() { return true; }

} // namespace quorvane
