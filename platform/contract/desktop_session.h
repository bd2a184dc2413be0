#pragma once

#include <cstdint>

namespace quorvane {

// Whether a program started now could reach a desktop to show its window
// on. A clock command that starts Quorvane to run its clock asks first: the
// started program would end at once, after the command had said that the
// clock runs.
bool DesktopReachable();

// Whether the program started with this process id has ended, or cannot be
// found: a started Quorvane that could not show itself ends at once.
bool StartedProgramEnded(std::int64_t processId);

} // namespace quorvane
