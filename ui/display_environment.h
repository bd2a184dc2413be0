#pragma once

#include <QByteArray>
#include <utility>
#include <vector>

namespace quorvane {

// Settings that Qt reads from the environment once, when the application
// object connects to the display. They hold for this process only: applied
// just before the connection and withdrawn just after, so that programs
// started from here (a browser for an address) do not inherit them. A
// setting the user has already made is left as it is.
class DisplayEnvironment {
public:
    // Name and value of each setting:
    // - QT_XCB_NO_MITSHM: X11 repaints go over the socket, not through
    //   shared memory. Before Qt paints a place of a shared image again it
    //   waits for the X server's answer, a round trip that wakes two threads
    //   every second while a counter shows; over the socket nothing waits.
    static const std::vector<std::pair<QByteArray, QByteArray>>& Settings();

    void Apply();
    void Withdraw();

private:
    std::vector<QByteArray> applied_;
};

} // namespace quorvane
