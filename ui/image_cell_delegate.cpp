#include "ui/image_cell_delegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace quorvane {

void ImageCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QIcon icon = background.icon;
    background.icon = QIcon();
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (icon.isNull())
        return;
    const QSize size(16, 16);
    const QRect target = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    const QIcon::Mode mode = (option.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
    icon.paint(painter, target, Qt::AlignCenter, mode);
}

void MiddleElidingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem middle = option;
    middle.textElideMode = Qt::ElideMiddle;
    QStyledItemDelegate::paint(painter, middle, index);
}

} // namespace quorvane
