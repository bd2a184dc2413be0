#pragma once

#include <memory>

#include "platform/contract/power_control.h"

namespace quorvane::linux_backend {

// How long the logind power control waits for its answers.
struct LogindTimeouts {
    // CanPowerOff and CanHibernate, asked (blocking) before an operation.
    int questionMs = 1000;
    // An operation from its first call to its outcome: generous, since
    // polkit may be showing the user a password dialog meanwhile.
    int operationMs = 30000;
    // logind only passes a lock request on to the desktop's locker; after
    // this long the session should say it is locked.
    int lockCheckMs = 2000;
    // Finding the session, and its Lock, which logind only passes on: a
    // logind that hangs here leaves a lock the time to reach the screen
    // saver instead.
    int sessionMs = 5000;
    // The screen saver's Lock, however long logind took before it.
    int screenSaverMs = 5000;
};

// Power and session calls through logind on the system bus, the screen
// saver service of the session bus as the way to lock where logind cannot.
std::unique_ptr<PowerControl> CreateLogindPowerControl(LogindTimeouts timeouts);

} // namespace quorvane::linux_backend
