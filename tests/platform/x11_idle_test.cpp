/*
 * Checks the X11 idle-time source against an Xvfb server of the suite's own, started once per
 * suite. The fixture points DISPLAY at that server and clears the Wayland markers, and xdotool
 * produces the input. The first test checks that idle milliseconds grow with time and drop after
 * input. The second shows that the X11 reading gives nothing whenever the environment names a
 * Wayland session.
 */
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "platform/linux/idle_time_linux.h"
#include "platform/linux/linux_backends.h"
#include "private_bus.h"

namespace quorvane {
namespace {

using testing::ChildProcess;

// A virtual X server of the test's own; xdotool makes the input.
class X11IdleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new ChildProcess;
        int fd = -1;
        // With -displayfd 1, Xvfb picks a free display and writes its number and a newline to its
        // standard output, which Start hands back as fd. The number is read one byte at a time up
        // to that newline.
        if (!server_->Start(
                {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24"},
                &fd)) {
            // Failures are stored rather than asserted here; SetUp then fails every test with the
            // stored text.
            error_ = "cannot start /usr/bin/Xvfb (package xvfb)";
            return;
        }
        std::string number;
        char c = 0;
        while (read(fd, &c, 1) == 1 && c != '\n')
            number += c;
        close(fd);
        if (number.empty())
            error_ = "Xvfb did not say its display";
        display_ = ":" + number;
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(error_.empty()) << error_;
        // Both Wayland variables are cleared so that nothing in the environment steers the source
        // away from X11.
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_SESSION_TYPE");
    }
    void TearDown() override { unsetenv("DISPLAY"); }

    // Waits for xdotool to exit, so its input has reached the server before the next reading.
    static void Input(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{"/usr/bin/xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess xdotool;
        ASSERT_TRUE(xdotool.Start(argv)) << "cannot start /usr/bin/xdotool";
        xdotool.Wait();
    }

    static inline ChildProcess* server_ = nullptr;
    static inline std::string display_, error_;
};

TEST_F(X11IdleTest, TheNativeSourceFollowsInputOnX11)
{
    // The native source as the program makes it: X11 comes first, and no
    // bus answers here.
    auto idle = linux_backend::CreateIdleTimeSource();
    Input({"mousemove", "10", "10"});
    const auto afterMove = idle->IdleMilliseconds();
    ASSERT_TRUE(afterMove.has_value());
    // An idle time under a second right after the move shows that the move was seen.
    EXPECT_LT(*afterMove, 1000);

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto later = idle->IdleMilliseconds();
    ASSERT_TRUE(later.has_value());
    // After a 1500 ms sleep, the reading must be at least 1400 ms, which leaves 100 ms for timer
    // granularity.
    EXPECT_GE(*later, 1400);

    Input({"key", "shift"});
    const auto afterKey = idle->IdleMilliseconds();
    ASSERT_TRUE(afterKey.has_value());
    // The key must bring idle time at least 400 ms below the last reading, which tells a reset
    // apart from a reading that was merely taken later.
    EXPECT_LT(*afterKey, *later - 400);
}

TEST_F(X11IdleTest, XwaylandIsNotAskedOnAWaylandSession)
{
    auto reading = linux_backend::CreateX11IdleReading();
    EXPECT_TRUE(reading->Read().has_value());
    // XDG_SESSION_TYPE=wayland and WAYLAND_DISPLAY each, on their own, make a new reading give
    // nothing, even though the X server still answers.
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    EXPECT_FALSE(linux_backend::CreateX11IdleReading()->Read().has_value());
    unsetenv("XDG_SESSION_TYPE");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_FALSE(linux_backend::CreateX11IdleReading()->Read().has_value());
    unsetenv("WAYLAND_DISPLAY");
}

} // namespace
} // namespace quorvane
