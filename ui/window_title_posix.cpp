#include "ui/window_title.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace quorvane {
namespace {

// The close button and the title bar's margins of common window managers.
constexpr int kTitleBarAllowance = 72;

} // namespace

int TitleBarWidthFor(const QString& caption)
{
    // Window managers draw titles in their own font, often bold and larger
    // than Tahoma's 8 points; the desktop names it as the title font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarAllowance;
}

} // namespace quorvane
