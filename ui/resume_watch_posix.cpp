#include "ui/resume_watch.h"

namespace quorvane {

// logind announces the end of a sleep on the system bus (PrepareForSleep
// false); the platform's D-Bus link hears it, not the windowing system.
void InstallResumeWatch(QObject*, std::function<void()>) {}

} // namespace quorvane
