#include "ui/schedule_grid.h"

namespace quorvane {

void ScheduleGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QWidget* port = viewport();
    if (!gathering_ || topLeft != bottomRight || !isVisible() || port->testAttribute(Qt::WA_UpdatesDisabled)) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The view's own bookkeeping, without its update request.
    port->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTableView::dataChanged(topLeft, bottomRight, roles);
    port->setAttribute(Qt::WA_UpdatesDisabled, false);
    changed_ += visualRect(topLeft);
}

void ScheduleGrid::EndCellChanges()
{
    gathering_ = false;
    QRegion changed;
    changed.swap(changed_);
    changed &= viewport()->rect();
    if (!changed.isEmpty())
        viewport()->repaint(changed);
}

} // namespace quorvane
