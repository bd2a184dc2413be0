#pragma once

#include <QStyledItemDelegate>
#include <memory>

#include "ui/digit_glyphs.h"

namespace quorvane {

// Draws a cell's image centred both ways at 16 x 16, with no text.
class ImageCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Draws a text cell as the style does, elided by `elide`. The style lays a
// cell's text out three times to size and elide it, which a counter's cell
// pays every second; a one-line text here is laid out once.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TextCellDelegate(Qt::TextElideMode elide, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), elide_(elide)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A text cut short to fit its column shows whole in a tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // What of the cell at `option.rect` to repaint when its text changed
    // from `before` to what `index` holds now: where both texts are a
    // counter's digits drawn from the font's own glyphs, the stretch of
    // digits that changed; otherwise the whole cell.
    QRect ChangedPart(const QStyleOptionViewItem& option, const QModelIndex& index, const QString& before) const;

private:
    Qt::TextElideMode elide_;
    // The cells' font's digits, found at the first counter painted in that font.
    mutable std::unique_ptr<DigitGlyphs> digits_;
};

// Draws a text cell elided in its middle, so that both ends stay in sight.
class MiddleElidingDelegate : public TextCellDelegate {
    Q_OBJECT
public:
    explicit MiddleElidingDelegate(QObject* parent = nullptr) : TextCellDelegate(Qt::ElideMiddle, parent) {}
};

} // namespace quorvane
