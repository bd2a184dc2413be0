#pragma once

namespace quorvane {

// QT_XCB_NO_MITSHM=1 while the application object connects to the display:
// X11 repaints then go over the socket, not through shared memory. Before Qt
// paints a place of a shared image again it waits for the X server's answer,
// a round trip that wakes two threads every second while a counter shows;
// over the socket nothing waits. Qt reads the setting once, at the
// connection, so it is set just before and removed just after, and programs
// started from here (a browser for an address) do not inherit it. A value
// the user has set is left as it is.
//
// Meanwhile a display that cannot be reached ends the program with exit
// code 1 and kNoDesktopText on standard error, instead of Qt's abort with
// words that blame the installation.
class DisplayEnvironment {
public:
    static constexpr const char* kNoSharedMemory = "QT_XCB_NO_MITSHM";
    static constexpr const char* kNoDesktopText =
        "Quorvane cannot start: no desktop can be reached to show its window on. Start it from a desktop session.";

    void Apply();
    void Withdraw();

private:
    bool applied_ = false;
    bool watching_ = false;
};

} // namespace quorvane
