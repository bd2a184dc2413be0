#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

#include "event_wait.h"
#include "platform/linux/dbus_link.h"
#include "platform/linux/tray_presence.h"
#include "private_bus.h"

namespace quorvane {
namespace {

using testing::ChildProcess;

// What an XEmbed tray does to be found: owns the tray selection of screen 0
// with a window of its own and tells the root window. It ends by closing its
// connection, which destroys the window, as a panel that is killed does.
class StandInTray {
public:
    ~StandInTray() { Stop(); }

    bool Start()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(connection_, window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = Atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window;
        xcb_send_event(connection_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); // a round trip
        return true;
    }

    void Stop()
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }

    xcb_connection_t* connection_ = nullptr;
};

// An X11 desktop whose tray is an XEmbed one (a panel without the
// StatusNotifier service): a virtual X server of the test's own, no session bus.
TEST(XEmbedTrayTest, ATrayIsFollowedAsItStartsAndEnds)
{
    ChildProcess server;
    int fd = -1;
    ASSERT_TRUE(server.Start(
        {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24"}, &fd))
        << "cannot start /usr/bin/Xvfb (package xvfb)";
    std::string number;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    close(fd);
    ASSERT_FALSE(number.empty()) << "Xvfb did not say its display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    setenv("DBUS_SESSION_BUS_ADDRESS", testing::PrivateBuses::DeadAddress().c_str(), 1);

    auto newArea = [] {
        return std::make_unique<linux_backend::LinuxNotificationArea>(
            std::make_shared<linux_backend::BusLink>(linux_backend::Bus::Session));
    };
    auto area = newArea();
    int changes = 0;
    area->OnChange([&] { ++changes; });
    EXPECT_FALSE(area->Available()) << "no tray yet";

    StandInTray tray;
    ASSERT_TRUE(tray.Start());
    EXPECT_TRUE(testing::RunEventsUntil([&] { return changes == 1; })) << "a tray that starts is heard";
    EXPECT_TRUE(area->Available());
    EXPECT_TRUE(newArea()->Available()) << "a tray that is already there is seen";

    // The panel is killed while the window may be hidden in it.
    tray.Stop();
    EXPECT_TRUE(testing::RunEventsUntil([&] { return changes == 2; })) << "a tray that ends is heard";
    EXPECT_FALSE(area->Available());

    ASSERT_TRUE(tray.Start());
    EXPECT_TRUE(testing::RunEventsUntil([&] { return changes == 3; })) << "a tray that comes back is heard";
    EXPECT_TRUE(area->Available());

    tray.Stop();
    area.reset();
    unsetenv("DISPLAY");
}

} // namespace
} // namespace quorvane
