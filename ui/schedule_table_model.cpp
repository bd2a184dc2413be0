#include "ui/schedule_table_model.h"

#include <QAbstractEventDispatcher>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <climits>

#include "core/text_conversion.h"
#include "ui/loop_turns.h"

namespace quorvane {
namespace {

// More than the widest cell shows; a longer text would only cost drawing.
constexpr std::size_t kShownCharacters = 1000;

} // namespace

ScheduleTableModel::ScheduleTableModel(ScheduleTable& table, const ImageList& images, QObject* parent)
    : QAbstractTableModel(parent), table_(table), images_(images)
{
    table_.AddObserver(this);
    // The gathered cells are announced as the event loop turns, before it
    // waits or as it resumes (also a modal box's loop inside a tick): a
    // posted event of its own would cost a wake-up of the loop per event.
    // Where the system runs modal loops of its own, which serve posted
    // events, a posted event announces them.
    auto* loop = EveryModalLoopIsQts() ? QAbstractEventDispatcher::instance(thread()) : nullptr;
    if (loop) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &ScheduleTableModel::AnnounceGathered);
        connect(loop, &QAbstractEventDispatcher::awake, this, &ScheduleTableModel::AnnounceGathered);
        announcedByLoop_ = true;
    }
}

ScheduleTableModel::~ScheduleTableModel() { table_.RemoveObserver(this); }

int ScheduleTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.RowCount() - 1;
}

// The grid's five columns only: the table's others are its own workings,
// which a screen reader walking the grid would otherwise read out.
int ScheduleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFirstHiddenColumn;
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = TableRow(index.row());
    const int column = index.column();
    const bool imageCell = column == OperationImage || column == ActiveImage;
    switch (role) {
    case Qt::DisplayRole:
        // Image cells show their image only; the text is its number.
        if (imageCell)
            return {};
        return QString::fromStdString(table_.ShownCellText(column, row, kShownCharacters));
    case Qt::AccessibleTextRole:
        // What the image shows, for a screen reader: nothing where none is
        // drawn (the blank row).
        if (column == OperationImage)
            return QString::fromStdString(table_.Cell(OperationName, row));
        if (column == ActiveImage) {
            const auto image = table_.Image(column, row);
            if (!image)
                return QString();
            return *image == Image::Active ? QStringLiteral("Active") : QStringLiteral("Inactive");
        }
        return {};
    case Qt::DecorationRole:
        if (imageCell) {
            if (const auto image = table_.Image(column, row))
                return images_.Icon(*image);
        }
        return {};
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return QString::fromStdString(table_.PlainCellText(section, 0));
}

Qt::ItemFlags ScheduleTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ScheduleTableModel::BeginReset()
{
    // Resetting tells the grid of every cell.
    DropGathered();
    ++restructuring_;
    beginResetModel();
}

void ScheduleTableModel::EndReset()
{
    endResetModel();
    --restructuring_;
    emit ClocksChanged();
}

// Cells gathered before rows come or go are announced while their model
// rows still name them.
void ScheduleTableModel::BeginInsertRows(int first, int last)
{
    AnnounceGathered();
    ++restructuring_;
    beginInsertRows({}, ModelRow(first), ModelRow(last));
}

void ScheduleTableModel::EndInsertRows()
{
    endInsertRows();
    --restructuring_;
    emit ClocksChanged();
}

void ScheduleTableModel::BeginRemoveRows(int first, int last)
{
    AnnounceGathered();
    ++restructuring_;
    beginRemoveRows({}, ModelRow(first), ModelRow(last));
}

void ScheduleTableModel::EndRemoveRows()
{
    endRemoveRows();
    --restructuring_;
    emit ClocksChanged();
}

void ScheduleTableModel::SetShown(bool shown)
{
    shown_ = shown;
    if (!shown_ && !gathered_.empty()) {
        cellsChangedUnseen_ = true;
        DropGathered();
    }
    if (!shown_ || !cellsChangedUnseen_)
        return;
    cellsChangedUnseen_ = false;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kFirstHiddenColumn - 1));
}

void ScheduleTableModel::CellChanged(int column, int row)
{
    if (row == 0) {
        if (column < kFirstHiddenColumn)
            emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    // The grid never shows the hidden columns, and a hidden grid is told
    // of all its cells when it is shown again.
    if (column < kFirstHiddenColumn) {
        if (shown_) {
            Gather(ModelRow(row), column);
        } else {
            cellsChangedUnseen_ = true;
        }
    }
    if (column == Occurrence)
        emit ClocksChanged();
}

void ScheduleTableModel::SelectionChanged(int row) { emit SelectedRowChanged(row); }

// A tick rewrites thousands of counter cells; one announcement after it,
// of the few on the screen, spares the grid a signal and a repaint per cell.
void ScheduleTableModel::Gather(int modelRow, int column)
{
    if (!announcedByLoop_ && !announcementPosted_) {
        announcementPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                announcementPosted_ = false;
                AnnounceGathered();
            },
            Qt::QueuedConnection);
    }
    if (!sightRead_) {
        sightRead_ = true;
        sight_ = rowsInSight_ ? rowsInSight_() : std::pair<int, int>{0, INT_MAX};
    }
    if (modelRow >= sight_.first && modelRow <= sight_.second)
        gathered_.emplace_back(modelRow, column);
}

void ScheduleTableModel::AnnounceGathered()
{
    sightRead_ = false;
    if (gathered_.empty())
        return;
    std::vector<std::pair<int, int>> cells;
    cells.swap(gathered_);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    emit CellChangesStarting();
    for (const auto& [row, column] : cells) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at);
    }
    emit CellChangesDone();
}

void ScheduleTableModel::DropGathered()
{
    gathered_.clear();
    sightRead_ = false;
}

std::pair<int, int> RowsInSight(const QTableView* grid)
{
    const int rows = grid && grid->model() ? grid->model()->rowCount() : 0;
    const int first = rows > 0 ? grid->rowAt(0) : -1;
    if (first < 0)
        return {0, -1};
    const int last = grid->rowAt(grid->viewport()->height() - 1);
    return {first, last < 0 ? rows - 1 : last};
}

} // namespace quorvane
