#pragma once

#include <QString>
#include <initializer_list>

class QWidget;

class QDialog;

namespace quorvane {

// The width that a window needs for the desktop to show its whole caption
// in the title bar beside the close button; 0 where the window's own size
// always leaves room.
int TitleBarWidthFor(const QString& caption);

// Widens a fixed-size editor whose caption would be cut, keeping its
// controls centred in the wider window.
void WidenForCaptions(QDialog& dialog, QWidget& panel, std::initializer_list<QString> captions);

} // namespace quorvane
