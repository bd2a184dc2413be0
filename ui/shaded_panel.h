#pragma once

#include <QFrame>

#include "ui/palette_colours.h"

namespace quorvane {

// A panel filled with a two-colour gradient and an optional line along its
// bottom edge. The colours given are its look on a light palette; on a dark
// one it takes shades of the palette (PanelShadesFor). Painted directly:
// style sheets would cost a style object of their own at start.
class ShadedPanel : public QFrame {
    Q_OBJECT
public:
    ShadedPanel(QColor from, QColor to, Qt::Orientation orientation, QWidget* parent = nullptr);
    void SetBottomLine(QColor colour) { light_.line = colour; }

    // The colours it paints with under its present palette.
    PanelShades Shades() const { return PanelShadesFor(light_, palette()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelShades light_;
    Qt::Orientation orientation_;
};

} // namespace quorvane
