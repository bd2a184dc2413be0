#pragma once

namespace quorvane {

// Whether every loop that runs while the program waits for the user is Qt's
// own, so that work gathered during an event can be done as Qt's loop turns
// rather than by a posted event of its own.
bool EveryModalLoopIsQts();

} // namespace quorvane
