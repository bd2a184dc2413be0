#pragma once

#include <QAbstractTableModel>

#include "core/schedule_table.h"
#include "ui/image_list.h"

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

private:
    void BeginReset() override;
    void EndReset() override;
    void BeginInsertRows(int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int first, int last) override;
    void EndRemoveRows() override;
    void CellChanged(int column, int row) override;
    void SelectionChanged(int row) override;

    ScheduleTable& table_;
    const ImageList& images_;
    int restructuring_ = 0;
    bool shown_ = false;
    bool cellsChangedUnseen_ = false;
};

} // namespace quorvane
