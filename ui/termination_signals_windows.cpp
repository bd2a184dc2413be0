#include "ui/termination_signals.h"

namespace quorvane {

// Windows ends a GUI program at logoff through the session-end messages,
// which Qt turns into the application's quit; there are no signals to catch.
void InstallTerminationSignals(QObject*, std::function<void()>) {}

} // namespace quorvane
