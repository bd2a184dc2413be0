// Kept apart from Qt: the X11 headers define macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdlib>
#include <cstring>

#include "platform/linux/idle_time_linux.h"

namespace quorvane::linux_backend {
namespace {

// On a Wayland session DISPLAY may name Xwayland, whose counter sees only
// the input of X11 programs; its reading would be wrong, not missing.
bool RunsOnX11()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return false;
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return !(type && std::strcmp(type, "wayland") == 0);
}

// A connection of its own: Qt may have none (offscreen) or keep it to itself.
class X11IdleReading : public IdleReading {
public:
    ~X11IdleReading() override { Close(); }

    std::string Name() const override { return "X11 screen saver extension"; }

    std::optional<std::int64_t> Read() override
    {
        if (!display_ && !Open())
            return std::nullopt;
        if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) {
            Close();
            return std::nullopt;
        }
        return static_cast<std::int64_t>(info_->idle);
    }

private:
    bool Open()
    {
        if (!RunsOnX11())
            return false;
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return false;
        int eventBase = 0, errorBase = 0;
        if (!XScreenSaverQueryExtension(display_, &eventBase, &errorBase) || !(info_ = XScreenSaverAllocInfo())) {
            Close();
            return false;
        }
        return true;
    }

    void Close()
    {
        if (info_)
            XFree(info_);
        info_ = nullptr;
        if (display_)
            XCloseDisplay(display_);
        display_ = nullptr;
    }

    Display* display_ = nullptr;
    XScreenSaverInfo* info_ = nullptr;
};

} // namespace

std::unique_ptr<IdleReading> CreateX11IdleReading() { return std::make_unique<X11IdleReading>(); }

} // namespace quorvane::linux_backend
