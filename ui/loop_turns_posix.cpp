#include "ui/loop_turns.h"

namespace quorvane {

// Moving or sizing a window is the window manager's work; the program's
// loop runs on meanwhile.
bool EveryModalLoopIsQts() { return true; }

} // namespace quorvane
