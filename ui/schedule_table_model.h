#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <utility>
#include <vector>

#include "core/schedule_table.h"
#include "ui/image_list.h"

class QTableView;

namespace quorvane {

// The schedule table as the grid sees it: model row r is table row r + 1
// (the table's header row becomes the view's header). Read-only; the table
// tells it of every change.
class ScheduleTableModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT
public:
    ScheduleTableModel(ScheduleTable& table, const ImageList& images, QObject* parent = nullptr);
    ~ScheduleTableModel() override;

    static int TableRow(int modelRow) { return modelRow + 1; }
    static int ModelRow(int tableRow) { return tableRow - 1; }

    // True while the table is adding, removing or resetting rows; the view's
    // own selection moves then are not the user's.
    bool Restructuring() const { return restructuring_ > 0; }

    // Whether the grid is on the screen. While it is not, the tick's cell
    // rewrites are not announced one by one; showing announces every cell
    // once. Starts hidden.
    void SetShown(bool shown);

    // The first and last model rows that the grid has on the screen (an
    // empty range when none). While shown, the cells that change during an
    // event are announced once after it, and only those in these rows: the
    // grid reads the others afresh when they scroll into sight. Unset, every
    // row counts as in sight.
    using RowsInSight = std::function<std::pair<int, int>()>;
    void SetRowsInSight(RowsInSight rowsInSight) { rowsInSight_ = std::move(rowsInSight); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The table's selected row (a table row number) was set.
    void SelectedRowChanged(int row);
    // Rows came or went, or an Occurrence cell changed: what makes a row a
    // clock may have changed.
    void ClocksChanged();
    // Around the one-by-one announcements of the cells changed during an
    // event, so that the grid can repaint them together.
    void CellChangesStarting();
    void CellChangesDone();

private:
    void BeginReset() override;
    void EndReset() override;
    void BeginInsertRows(int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int first, int last) override;
    void EndRemoveRows() override;
    void CellChanged(int column, int row) override;
    void SelectionChanged(int row) override;
    void Gather(int modelRow, int column);
    // Emits the gathered cells' changes, each once.
    void AnnounceGathered();
    void DropGathered();

    ScheduleTable& table_;
    const ImageList& images_;
    int restructuring_ = 0;
    bool shown_ = false;
    bool cellsChangedUnseen_ = false;
    RowsInSight rowsInSight_;
    // Read at the first change after an announcement; rows that scroll
    // into sight meanwhile are painted afresh anyway.
    std::pair<int, int> sight_{0, -1};
    bool sightRead_ = false;
    bool announcedByLoop_ = false;
    bool announcementPosted_ = false;
    std::vector<std::pair<int, int>> gathered_; // model row, column
};

// The first and last model rows that the grid shows on the screen; an empty
// range for no grid or none.
std::pair<int, int> RowsInSight(const QTableView* grid);

} // namespace quorvane
