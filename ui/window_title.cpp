/*
 * Widens a fixed-size dialog to the widest title-bar width its captions need, stretching the panel
 * to match and shifting the panel's direct children right to stay centred.
 */
#include "ui/window_title.h"

#include <QDialog>
#include <algorithm>

namespace quorvane {

void WidenForCaptions(QDialog& dialog, QWidget& panel, std::initializer_list<QString> captions)
{
    int needed = 0;
    for (const QString& caption : captions)
        needed = std::max(needed, TitleBarWidthFor(caption));
    const int extra = needed - dialog.width();
    // An empty caption list gives 0, so the dialog is left unchanged.
    if (extra <= 0)
        return;
    dialog.setFixedSize(dialog.width() + extra, dialog.height());
    panel.resize(dialog.width(), panel.height());
    // With 40 pixels added, each child moves 20.
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x() + extra / 2, child->y());
}

} // namespace quorvane
