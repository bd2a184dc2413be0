#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace quorvane::testing {

// Runs the event loop until `done` holds or `limitMs` has passed; true when
// `done` held.
inline bool RunEventsUntil(const std::function<bool()>& done, int limitMs = 15000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Runs the event loop for about `ms`, so that anything due in that time is
// delivered.
inline void RunEventsFor(int ms)
{
    RunEventsUntil([] { return false; }, ms);
}

} // namespace quorvane::testing
