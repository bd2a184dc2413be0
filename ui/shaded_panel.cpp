#include "ui/shaded_panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace quorvane {

ShadedPanel::ShadedPanel(QColor from, QColor to, Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent), from_(from), to_(to), orientation_(orientation)
{
}

void ShadedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    QLinearGradient gradient(area.topLeft(), orientation_ == Qt::Horizontal ? area.topRight() : area.bottomLeft());
    gradient.setColorAt(0, from_);
    gradient.setColorAt(1, to_);
    painter.fillRect(area, gradient);
    if (bottomLine_.isValid()) {
        painter.setPen(bottomLine_);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }
}

} // namespace quorvane
