// Kept apart from Qt: the X11 headers define macros that clash with Qt's names.
#include <cstdlib>
#include <cstring>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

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
// XCB, not Xlib: a query is one request and one reply, without Xlib's
// look for events after it, and a lost server ends the connection, not the
// program.
class X11IdleReading : public IdleReading {
public:
    ~X11IdleReading() override { Close(); }

    std::string Name() const override { return "X11 screen saver extension"; }

    std::optional<std::int64_t> Read() override
    {
        if (!connection_ && !Open())
            return std::nullopt;
        xcb_screensaver_query_info_reply_t* reply =
            xcb_screensaver_query_info_reply(connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
        if (!reply) {
            Close();
            return std::nullopt;
        }
        const std::int64_t idle = reply->ms_since_user_input;
        std::free(reply);
        return idle;
    }

private:
    bool Open()
    {
        if (!RunsOnX11())
            return false;
        int screen = 0;
        connection_ = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection_)) {
            Close();
            return false;
        }
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_screensaver_id);
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen && roots.rem > 0; ++i)
            xcb_screen_next(&roots);
        if (!extension || !extension->present || roots.rem == 0) {
            Close();
            return false;
        }
        root_ = roots.data->root;
        return true;
    }

    void Close()
    {
        // A connection that failed to open is freed as well.
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

} // namespace

std::unique_ptr<IdleReading> CreateX11IdleReading() { return std::make_unique<X11IdleReading>(); }

} // namespace quorvane::linux_backend
