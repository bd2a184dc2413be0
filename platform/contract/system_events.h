#pragma once

#include <functional>

namespace quorvane {

// What the system tells the program without being asked.
class SystemEvents {
public:
    virtual ~SystemEvents() = default;
    // `resumed` runs on the GUI thread each time the computer has woken
    // from sleep or hibernation. A later call replaces the earlier handler.
    virtual void OnResume(std::function<void()> resumed) = 0;
};

} // namespace quorvane
