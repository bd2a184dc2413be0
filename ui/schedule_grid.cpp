/*
 * Table view that gathers single-cell changes between BeginCellChanges and EndCellChanges into one
 * region and repaints it at once at the end. It remembers each cell's last text, so that a
 * TextCellDelegate can narrow the repaint to what changed. The texts are keyed by row and column,
 * so anything that may shift what a position holds forgets them all: a reset, rows coming or
 * going, layout or column changes, and font, style, palette or direction changes. A cell with no
 * remembered text is repainted whole. EndCellChanges clears the gathering flag, so each batch
 * needs its own BeginCellChanges.
 */
#include "ui/schedule_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <utility>

#include "ui/image_cell_delegate.h"

namespace quorvane {

ScheduleGrid::ScheduleGrid(QWidget* parent) : QTableView(parent)
{
    // A moved section changes where columns are drawn, so the texts are forgotten as for the
    // model's moves below.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &ScheduleGrid::ForgetTexts);
}

void ScheduleGrid::setModel(QAbstractItemModel* model)
{
    // A model given up may still make the texts forgotten, which is harmless.
    ForgetTexts();
    QTableView::setModel(model);
    if (!model)
        return;
    // What a row or column holds may move under its number.
    connect(model, &QAbstractItemModel::layoutChanged, this, &ScheduleGrid::ForgetTexts);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ScheduleGrid::ForgetTexts);
    connect(model, &QAbstractItemModel::columnsInserted, this, &ScheduleGrid::ForgetTexts);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &ScheduleGrid::ForgetTexts);
    connect(model, &QAbstractItemModel::columnsMoved, this, &ScheduleGrid::ForgetTexts);
}

void ScheduleGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QWidget* port = viewport();
    // A viewport whose updates are already disabled is left alone, since the pair of setAttribute
    // calls below would turn its updates back on.
    if (!gathering_ || topLeft != bottomRight || !isVisible() || port->testAttribute(Qt::WA_UpdatesDisabled)) {
        // The view repaints the cells whole.
        if (topLeft == bottomRight)
            texts_.insert(Key(topLeft), topLeft.data().toString());
        else
            ForgetTexts();
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The view's own bookkeeping, without its update request.
    port->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTableView::dataChanged(topLeft, bottomRight, roles);
    port->setAttribute(Qt::WA_UpdatesDisabled, false);
    changed_ += ChangedPart(topLeft, visualRect(topLeft));
}

// Returns the part of place to repaint and records the cell's new text. A cell first seen, the
// current cell, a cell with no TextCellDelegate, or an empty place gets the whole place. Otherwise
// the delegate is handed the old text and an option built like the one used for painting.
QRect ScheduleGrid::ChangedPart(const QModelIndex& cell, const QRect& place)
{
    QString now = cell.data().toString();
    const auto known = texts_.find(Key(cell));
    if (known == texts_.end()) {
        texts_.insert(Key(cell), std::move(now));
        return place;
    }
    const QString before = std::exchange(*known, std::move(now));
    // The current cell may carry the focus frame, drawn over its text.
    const auto* delegate = qobject_cast<const TextCellDelegate*>(itemDelegateForIndex(cell));
    if (!delegate || cell == currentIndex() || place.isEmpty())
        return place;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = place;
    option.widget = this;
    // Set by hand so that the option carries the selection state the cell is painted in.
    if (selectionModel() && selectionModel()->isSelected(cell))
        option.state |= QStyle::State_Selected;
    return delegate->ChangedPart(option, cell, before);
}

void ScheduleGrid::EndCellChanges()
{
    gathering_ = false;
    QRegion changed;
    // Swapped out so that changed_ starts empty for the next batch. repaint() paints at once
    // instead of posting a request as update() does.
    changed.swap(changed_);
    changed &= viewport()->rect();
    if (!changed.isEmpty())
        viewport()->repaint(changed);
}

void ScheduleGrid::rowsInserted(const QModelIndex& parent, int start, int end)
{
    ForgetTexts();
    QTableView::rowsInserted(parent, start, end);
    // A clock just added is brought into sight, the columns left as they
    // are, once the view has made room for it.
    if (!parent.isValid() && columnAt(0) >= 0)
        QMetaObject::invokeMethod(
            this,
            [this, added = QPersistentModelIndex(model()->index(end, columnAt(0)))] {
                // The persistent index follows the row if rows move before this runs, and it is
                // invalid once the row is gone. executeDelayedItemsLayout does the pending layout
                // now, so scrollTo finds the new row's place.
                if (!added.isValid())
                    return;
                executeDelayedItemsLayout();
                scrollTo(added);
            },
            Qt::QueuedConnection);
}

void ScheduleGrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    ForgetTexts();
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void ScheduleGrid::reset()
{
    ForgetTexts();
    QTableView::reset();
}

void ScheduleGrid::changeEvent(QEvent* event)
{
    // Each of these changes how a cell's text is laid out, so the remembered texts no longer match
    // what is painted.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        ForgetTexts();
        break;
    default:
        break;
    }
    QTableView::changeEvent(event);
}

} // namespace quorvane
