/*
 * Frame that fills its whole rect with a two-stop linear gradient, left to right when Horizontal
 * and top to bottom otherwise, and draws a line along its bottom edge.
 */
#include "ui/shaded_panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace quorvane {

ShadedPanel::ShadedPanel(QColor from, QColor to, Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent), light_{from, to, QColor()}, orientation_(orientation)
{
}

void ShadedPanel::paintEvent(QPaintEvent*)
{
    const PanelShades shades = Shades();
    QPainter painter(this);
    const QRect area = rect();
    QLinearGradient gradient(area.topLeft(), orientation_ == Qt::Horizontal ? area.topRight() : area.bottomLeft());
    gradient.setColorAt(0, shades.from);
    gradient.setColorAt(1, shades.to);
    painter.fillRect(area, gradient);
    // This constructor leaves the designed line colour invalid, so no line is drawn unless it is
    // set elsewhere; when it is drawn, the colour comes from the computed shades.
    if (light_.line.isValid()) {
        painter.setPen(shades.line);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }
}

} // namespace quorvane
