#pragma once

namespace quorvane {

// Whether a program started now could reach a desktop to show its window
// on. A clock command that starts Quorvane to run its clock asks first: the
// started program would end at once, after the command had said that the
// clock runs.
bool DesktopReachable();

} // namespace quorvane
