#pragma once

#include <QRegion>
#include <QTableView>

namespace quorvane {

// The schedule's grid. Cells announced one by one between BeginCellChanges
// and EndCellChanges are repainted together at the end, at once: the view's
// own update request is a posted event, which would wake the event loop a
// second time for every tick that changes a counter on the screen.
class ScheduleGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    void BeginCellChanges() { gathering_ = true; }
    void EndCellChanges();

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    bool gathering_ = false;
    QRegion changed_;
};

} // namespace quorvane
