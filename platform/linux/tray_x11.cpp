// Kept apart from Qt: the X11 headers define macros that clash with Qt's names.
// XCB, not Xlib: an error (a tray window gone between two requests) is a
// reply to look at, never the end of the program.
#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

#include "platform/linux/tray_x11.h"

namespace quorvane::linux_backend {
namespace {

bool RunsOnX11()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const char* type = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Xwayland's selections say nothing about the Wayland desktop's panel.
    return !((type && std::strcmp(type, "wayland") == 0) || (wayland && *wayland));
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

XEmbedTrayWatch::XEmbedTrayWatch()
{
    if (!RunsOnX11())
        return;
    int screen = 0;
    connection_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection_)) {
        Close();
        return;
    }
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    if (roots.rem == 0) {
        Close();
        return;
    }
    root_ = roots.data->root;
    selection_ = Atom(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    manager_ = Atom(connection_, "MANAGER");
    if (selection_ == XCB_ATOM_NONE || manager_ == XCB_ATOM_NONE) {
        Close();
        return;
    }
    // Before the owner is read, so that no tray starting meanwhile is missed.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    FollowOwner();
}

XEmbedTrayWatch::~XEmbedTrayWatch() { Close(); }

void XEmbedTrayWatch::Close()
{
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
    owner_ = 0;
}

int XEmbedTrayWatch::Descriptor() const { return connection_ ? xcb_get_file_descriptor(connection_) : -1; }

void XEmbedTrayWatch::FollowOwner()
{
    owner_ = 0;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    if (!reply)
        return;
    const xcb_window_t owner = reply->owner;
    std::free(reply);
    if (owner == XCB_NONE)
        return;
    // Its end is heard as the destruction of its window; a window already
    // gone answers with an error, and there is no tray.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, owner, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        return;
    }
    owner_ = owner;
}

bool XEmbedTrayWatch::TakeEvents()
{
    if (!connection_)
        return false;
    bool changed = false;
    // Events read during FollowOwner's replies wait in the queue, which
    // this loop empties before the socket is watched again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto type = event->response_type & 0x7f;
        bool relevant = false;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            relevant = message->type == manager_ && message->format == 32 && message->data.data32[1] == selection_;
        } else if (type == XCB_DESTROY_NOTIFY) {
            relevant = owner_ != 0 && reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == owner_;
        }
        std::free(event);
        if (relevant) {
            FollowOwner();
            changed = true;
        }
    }
    if (xcb_connection_has_error(connection_)) {
        changed = changed || owner_ != 0;
        Close();
    }
    return changed;
}

} // namespace quorvane::linux_backend
