#pragma once

#include <QIcon>
#include <array>

#include "core/clock_kind.h"

namespace quorvane {

// The twelve 16 x 16 images of the main window: 0 to 4 the operations,
// then active, inactive, specific time, idle time, battery, Exit, counter.
// The operations take the desktop theme's icons where it has them.
class ImageList {
public:
    ImageList();

    static constexpr int Count() { return Image::Count; }
    // A null icon outside 0 to 11.
    QIcon Icon(int index) const;

    // Pictures of the toolbar buttons: "add", "edit", "delete", "options", "about".
    static QIcon ToolbarIcon(const char* name);
    // The program's own icon, also the tray's.
    static QIcon ApplicationIcon();

private:
    std::array<QIcon, Image::Count> icons_;
};

} // namespace quorvane
