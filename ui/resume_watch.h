#pragma once

#include <functional>

class QObject;

namespace quorvane {

// Runs onResume in the GUI thread when the system says that it woke from
// sleep, for as long as owner lives. Where the system tells it through a
// service of the platform instead (logind on Linux), this does nothing and
// the platform's signal is connected to the main window.
void InstallResumeWatch(QObject* owner, std::function<void()> onResume);

} // namespace quorvane
