#pragma once

#include <functional>

namespace quorvane {

// Whether the desktop shows tray icons, as it really offers them.
class NotificationArea {
public:
    virtual ~NotificationArea() = default;
    virtual bool Available() = 0;
    // Whether a message shown at the tray icon can be seen: some trays hand
    // messages to a notification service of the desktop, which may be missing.
    virtual bool ShowsMessages() { return Available(); }
    // Whether messages shown one after another all stay to be read, as a
    // notification service's do; a balloon drawn at the icon replaces the
    // one before it.
    virtual bool MessagesStack() { return false; }
    // Whether a message's text is read as markup, as a notification service
    // that renders it does; the program's plain texts must then be escaped.
    virtual bool MessagesReadMarkup() { return false; }
    // The program's tray icon has just been made: the area settles now,
    // as the toolkit did for the icon, what kind of tray item it is.
    virtual void IconMade() {}
    // `changed` runs on the GUI thread when a tray comes or goes.
    virtual void OnChange(std::function<void()> changed) = 0;
};

} // namespace quorvane
