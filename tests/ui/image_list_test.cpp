#include "ui/image_list.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include "ui/picture_icon.h"

namespace quorvane {
namespace {

bool DrawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// An icon whose picture is missing is not null, it just draws nothing: look
// at the pixels.
bool DrawsSomething(const QIcon& icon) { return DrawsSomething(icon.pixmap(16, 16).toImage()); }

TEST(ImageListTest, EveryImageAndToolbarPictureIsDrawn)
{
    const ImageList list;
    for (int i = 0; i < ImageList::Count(); ++i)
        EXPECT_TRUE(DrawsSomething(list.Icon(i))) << "image " << i;
    for (const char* name : {"add", "edit", "delete", "options", "about"})
        EXPECT_TRUE(DrawsSomething(ImageList::ToolbarIcon(name))) << name;
    EXPECT_TRUE(DrawsSomething(ImageList::ApplicationIcon()));
    EXPECT_TRUE(list.Icon(ImageList::Count()).isNull());
}

// A tray's menu and item hand an icon's name to the desktop in place of the
// picture: our pictures have none that its icon theme could mistake.
TEST(ImageListTest, OurPicturesGoToTheDesktopAsPicturesNotNames)
{
    for (const char* name : {"quorvane", "date-time", "counter", "idle-time", "battery", "exit", "op-shutdown"})
        EXPECT_EQ(PictureIcon(name).name(), QString()) << name;
}

// The pictures come drawn at a few sizes; any other size, a high-density
// screen and the disabled look must still give a picture of the size asked.
TEST(ImageListTest, PicturesComeAtEverySizeAndState)
{
    const QIcon icon = ImageList::ToolbarIcon("delete");
    struct Case {
        int side;
        qreal ratio;
        QIcon::Mode mode;
        int pixels; // expected width and height in pixels
    };
    for (const Case c :
         {Case{16, 1.0, QIcon::Normal, 16}, Case{24, 1.0, QIcon::Normal, 24}, Case{20, 1.0, QIcon::Normal, 20},
          Case{16, 2.0, QIcon::Normal, 32}, Case{24, 1.5, QIcon::Normal, 36}, Case{300, 1.0, QIcon::Normal, 300},
          Case{24, 1.0, QIcon::Disabled, 24}}) {
        const QPixmap pixmap = icon.pixmap(QSize(c.side, c.side), c.ratio, c.mode);
        EXPECT_EQ(pixmap.size(), QSize(c.pixels, c.pixels)) << c.side << " at " << c.ratio;
        EXPECT_TRUE(DrawsSomething(pixmap.toImage())) << c.side << " at " << c.ratio;
    }
    EXPECT_NE(icon.pixmap(24, QIcon::Disabled).toImage(), icon.pixmap(24, QIcon::Normal).toImage());
    // Title bars and docks take every size there is.
    const QList<QSize> sizes = ImageList::ApplicationIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(128, 128)));
    EXPECT_TRUE(PictureIcon("no-such-picture").isNull());
}

} // namespace
} // namespace quorvane
