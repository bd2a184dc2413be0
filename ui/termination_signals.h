#pragma once

#include <functional>

class QObject;

namespace quorvane {

// Runs onTermination in the GUI thread when the system asks the process to
// end (SIGTERM at logout, SIGINT); the notifier lives as long as owner.
void InstallTerminationSignals(QObject* owner, std::function<void()> onTermination);

} // namespace quorvane
