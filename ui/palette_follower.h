#pragma once

#include <QPalette>
#include <functional>

class QWidget;

namespace quorvane {

// Gives `widget` the colour `colour()` for `role` now, and again whenever
// its palette, style or theme changes: a colour worked out from the
// palette (a dark shade, a readable tint) follows the desktop when it
// switches between light and dark while the program runs.
void FollowPalette(QWidget& widget, QPalette::ColorRole role, std::function<QColor()> colour);

} // namespace quorvane
