#include "ui/picture_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/picture_data.h"

namespace quorvane {
namespace {

class PictureIconEngine final : public QIconEngine {
public:
    PictureIconEngine(QString name, std::vector<const PictureData*> sizes)
        : name_(std::move(name)), sizes_(std::move(sizes))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        // A disabled or selected drawing is worked out from the palette: one
        // made before the desktop switched between light and dark is not
        // taken again.
        const bool fromPalette = mode == QIcon::Disabled || mode == QIcon::Selected;
        const QString key = QStringLiteral("quorvane-picture:%1:%2:%3:%4")
                                .arg(name_)
                                .arg(side)
                                .arg(static_cast<int>(mode))
                                .arg(fromPalette ? QGuiApplication::palette().cacheKey() : 0);
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        // The smallest drawing at least as large, else the largest.
        const PictureData* picture = sizes_.back();
        for (const PictureData* candidate : sizes_) {
            if (candidate->size >= side) {
                picture = candidate;
                break;
            }
        }
        // Wraps the pixels where they are; scaling or the pixmap copies them.
        QImage image(reinterpret_cast<const uchar*>(picture->pixels), picture->size, picture->size, picture->size * 4,
                     QImage::Format_ARGB32_Premultiplied);
        image = picture->size == side ? image.copy()
                                      : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap = QPixmap::fromImage(std::move(image));
        if (fromPalette) {
            // As the style draws these states for any other icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            if (QStyle* style = QApplication::style())
                pixmap = style->generatedIconPixmap(mode, pixmap, &option);
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const PictureData* picture : sizes_)
            sizes.append(QSize(picture->size, picture->size));
        return sizes;
    }

    QIconEngine* clone() const override { return new PictureIconEngine(name_, sizes_); }
    QString key() const override { return QStringLiteral("quorvane-picture"); }
    // No name: a tray's menu and item would pass a name on to the desktop,
    // whose icon theme knows none of ours (or another picture by the same
    // name), instead of the picture itself.
    QString iconName() override { return {}; }

private:
    QString name_;
    std::vector<const PictureData*> sizes_; // smallest first
};

} // namespace

QIcon PictureIcon(const char* name)
{
    std::vector<const PictureData*> sizes;
    for (std::size_t i = 0; i < kPictureDataCount; ++i) {
        if (std::strcmp(kPictureData[i].name, name) == 0)
            sizes.push_back(&kPictureData[i]);
    }
    if (sizes.empty())
        return {};
    std::sort(sizes.begin(), sizes.end(), [](const PictureData* a, const PictureData* b) { return a->size < b->size; });
    return QIcon(new PictureIconEngine(QString::fromLatin1(name), std::move(sizes)));
}

} // namespace quorvane
