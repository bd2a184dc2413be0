#include "ui/image_list.h"

#include <QString>

#include "ui/picture_icon.h"

namespace quorvane {

ImageList::ImageList()
{
    struct Entry {
        const char* own;
        const char* theme; // freedesktop name, or none
    };
    static constexpr Entry entries[Image::Count] = {
        {"op-shutdown", "system-shutdown"},
        {"op-restart", "system-reboot"},
        {"op-logoff", "system-log-out"},
        {"op-lock", "system-lock-screen"},
        {"op-hibernate", "system-suspend-hibernate"},
        {"active", nullptr},
        {"inactive", nullptr},
        {"date-time", nullptr},
        {"idle-time", nullptr},
        {"battery", nullptr},
        {"exit", nullptr},
        {"counter", nullptr},
    };
    // Looking a name up in the bare fallback theme scans its folders and
    // costs more than the whole window; that theme has no operation icons.
    const QString theme = QIcon::themeName();
    const bool desktopTheme = !theme.isEmpty() && theme != QLatin1String("hicolor");
    for (int i = 0; i < Image::Count; ++i) {
        const QIcon own = PictureIcon(entries[i].own);
        icons_[i] = entries[i].theme && desktopTheme ? QIcon::fromTheme(QLatin1String(entries[i].theme), own) : own;
    }
}

QIcon ImageList::Icon(int index) const
{
    if (index < 0 || index >= Image::Count)
        return {};
    return icons_[index];
}

QIcon ImageList::ToolbarIcon(const char* name) { return PictureIcon(name); }

QIcon ImageList::ApplicationIcon() { return PictureIcon("quorvane"); }

} // namespace quorvane
