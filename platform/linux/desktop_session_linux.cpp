#include "platform/contract/desktop_session.h"

#include <QtGlobal>
#include <xcb/xcb.h>

namespace quorvane {

bool DesktopReachable()
{
    // A platform chosen by name (offscreen, a Wayland compositor of its own)
    // is Qt's to find.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

} // namespace quorvane
