#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace quorvane::linux_backend {

// The XEmbed tray of an X11 session, the owner of _NET_SYSTEM_TRAY_S<screen>,
// followed on a connection of its own: a tray that starts announces itself
// on the root window (MANAGER), one that ends loses its window.
class XEmbedTrayWatch {
public:
    // Connects when the session is X11; otherwise there is never a tray.
    XEmbedTrayWatch();
    ~XEmbedTrayWatch();
    XEmbedTrayWatch(const XEmbedTrayWatch&) = delete;
    XEmbedTrayWatch& operator=(const XEmbedTrayWatch&) = delete;

    bool Present() const { return owner_ != 0; }
    // The connection's socket, readable when the server sent something;
    // -1 without a connection.
    int Descriptor() const;
    // Handles everything the server sent; true when a tray came or went
    // (or the connection was lost, which leaves no tray).
    bool TakeEvents();

private:
    void FollowOwner();
    void Close();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0, selection_ = 0, manager_ = 0, owner_ = 0;
};

} // namespace quorvane::linux_backend
