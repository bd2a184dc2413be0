#include "ui/schedule_table_model.h"

namespace quorvane {
namespace {

// More than the widest cell shows; a longer text would only cost drawing.
constexpr std::size_t kShownCharacters = 1000;

} // namespace

ScheduleTableModel::ScheduleTableModel(ScheduleTable& table, const ImageList& images, QObject* parent)
    : QAbstractTableModel(parent), table_(table), images_(images)
{
    table_.AddObserver(this);
}

ScheduleTableModel::~ScheduleTableModel() { table_.RemoveObserver(this); }

int ScheduleTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.RowCount() - 1;
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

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
        return QString::fromStdString(ScheduleTable::PlainTextPrefix(table_.Cell(column, row), kShownCharacters));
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
    ++restructuring_;
    beginResetModel();
}

void ScheduleTableModel::EndReset()
{
    endResetModel();
    --restructuring_;
    emit ClocksChanged();
}

void ScheduleTableModel::BeginInsertRows(int first, int last)
{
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
    if (!shown_ || !cellsChangedUnseen_)
        return;
    cellsChangedUnseen_ = false;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kFirstHiddenColumn - 1));
}

void ScheduleTableModel::CellChanged(int column, int row)
{
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    // The grid never shows the hidden columns, and a hidden grid is told
    // of all its cells when it is shown again.
    if (column < kFirstHiddenColumn) {
        if (shown_) {
            const QModelIndex at = index(ModelRow(row), column);
            emit dataChanged(at, at);
        } else {
            cellsChangedUnseen_ = true;
        }
    }
    if (column == Occurrence)
        emit ClocksChanged();
}

void ScheduleTableModel::SelectionChanged(int row) { emit SelectedRowChanged(row); }

} // namespace quorvane
