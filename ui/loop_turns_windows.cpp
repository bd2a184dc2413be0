#include "ui/loop_turns.h"

namespace quorvane {

// Moving or sizing a window runs the system's own modal loop, in which Qt's
// loop does not turn while its timers and posted events are still served.
bool EveryModalLoopIsQts() { return false; }

} // namespace quorvane
