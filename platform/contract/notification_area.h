#pragma once

#include <functional>

namespace quorvane {

// Whether the desktop shows tray icons, as it really offers them.
class NotificationArea {
public:
    virtual ~NotificationArea() = default;
    virtual bool Available() = 0;
    // `changed` runs on the GUI thread when a tray comes or goes.
    virtual void OnChange(std::function<void()> changed) = 0;
};

} // namespace quorvane
