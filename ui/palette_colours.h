#pragma once

#include <QColor>
#include <QPalette>

namespace quorvane {

// The colours of a painted panel: a gradient and a line along one edge.
struct PanelShades {
    QColor from;
    QColor to;
    QColor line;
};

// WCAG's contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Text that reads well on a background: at least this contrast.
inline constexpr double kReadableContrast = 4.5;

bool IsDarkPalette(const QPalette& palette);

// A panel's designed light shades where the palette is light. On a dark
// palette, shades of its window colour tinted by its highlight, so that the
// palette's own text keeps its contrast.
PanelShades PanelShadesFor(const PanelShades& light, const QPalette& palette);

// The wanted colour for a text on the panel where it reads on both ends of
// the gradient; else the palette's text colour, tinted toward the wanted
// one as far as the contrast allows.
QColor ReadableOn(const QColor& wanted, const PanelShades& panel, const QPalette& palette);

} // namespace quorvane
