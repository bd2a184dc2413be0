// Kept apart from Qt: the X11 headers define macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/tray_x11.h"

namespace quorvane::linux_backend {

bool XEmbedTrayPresent()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const char* type = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Xwayland's selections say nothing about the Wayland desktop's panel.
    if ((type && std::strcmp(type, "wayland") == 0) || (wayland && *wayland))
        return false;
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
    const Atom selection = XInternAtom(x, name.c_str(), False);
    const bool present = selection != None && XGetSelectionOwner(x, selection) != None;
    XCloseDisplay(x);
    return present;
}

} // namespace quorvane::linux_backend
