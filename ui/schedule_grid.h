#pragma once

#include <QHash>
#include <QRegion>
#include <QTableView>

namespace quorvane {

// The schedule's grid. Cells announced one by one between BeginCellChanges
// and EndCellChanges are repainted together at the end, at once: the view's
// own update request is a posted event, which would wake the event loop a
// second time for every tick that changes a counter on the screen. Of a
// counter's cell only the digits that changed since its last announced text
// are repainted.
class ScheduleGrid : public QTableView {
    Q_OBJECT
public:
    explicit ScheduleGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void BeginCellChanges() { gathering_ = true; }
    void EndCellChanges();

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;
    void changeEvent(QEvent* event) override;

private:
    QRect ChangedPart(const QModelIndex& cell, const QRect& place);
    void ForgetTexts() { texts_.clear(); }
    static quint64 Key(const QModelIndex& cell)
    {
        return (quint64(quint32(cell.row())) << 32) | quint32(cell.column());
    }

    bool gathering_ = false;
    QRegion changed_;
    // The text last announced for each cell, by row and column; forgotten
    // whenever rows or columns may have moved.
    QHash<quint64, QString> texts_;
};

} // namespace quorvane
