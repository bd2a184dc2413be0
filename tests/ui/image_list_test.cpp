#include "ui/image_list.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// An icon whose file is missing is not null, it just draws nothing: look at
// the pixels.
bool DrawsSomething(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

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

} // namespace
} // namespace quorvane
