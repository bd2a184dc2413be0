/*
 * Checks how ScheduleTableModel turns edits to a ScheduleTable into dataChanged signals. While the
 * grid is shown, edits are gathered and announced one cell per signal once an event loop runs,
 * limited to shown columns and rows in sight. Pending cells are announced before rows are removed.
 * A hidden grid gets a single whole-range signal when shown again, if anything changed.
 * ClocksChanged is checked apart, as it fires at once even while hidden.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/schedule_table.h"
#include "ui/image_list.h"
#include "ui/schedule_table_model.h"

namespace quorvane::testing {
namespace {

class ScheduleTableModelTest : public ::testing::Test {
protected:
    ScheduleTableModelTest()
    {
        table_.AppendBlankRow();
        table_.AppendBlankRow(); // data rows 1 to 3
        // Drops whatever the two appends recorded, so each test counts only the ClocksChanged
        // signals its own edits cause.
        clocks_.clear();
    }

    ScheduleTable table_;
    ImageList images_;
    // Table row r appears as model row r - 1, as the expectations below show: table row 2 is model
    // row 1.
    ScheduleTableModel model_{table_, images_};
    QSignalSpy changes_{&model_, &QAbstractItemModel::dataChanged};
    QSignalSpy clocks_{&model_, &ScheduleTableModel::ClocksChanged};

    // The model rows of the announced cells, in order, as (row, column).
    std::vector<std::pair<int, int>> Announced() const
    {
        std::vector<std::pair<int, int>> cells;
        for (const QList<QVariant>& change : changes_) {
            const QModelIndex first = change.at(0).toModelIndex();
            EXPECT_EQ(first, change.at(1).toModelIndex()) << "one cell per announcement";
            cells.emplace_back(first.row(), first.column());
        }
        return cells;
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(ScheduleTableModelTest, AShownGridHearsOnceAfterTheEventOfEachChangedShownCell)
{
    model_.SetShown(true);
    table_.SetCell(Schedule, 2, "00:19:59");
    table_.SetCell(Comment, 1, "tea");
    table_.SetCell(Schedule, 2, "00:19:58");
    table_.SetCell(TriggerValue, 2, "00:19:58"); // a column the grid never shows
    EXPECT_EQ(changes_.count(), 0) << "gathered during the event";
    EXPECT_EQ(model_.data(model_.index(1, Schedule)).toString(), "00:19:58") << "read afresh at once";

    QCoreApplication::processEvents();
    // Announced in row order here, though the Schedule cell was edited first; its repeated edit
    // and the TriggerValue edit add no signals.
    EXPECT_EQ(Announced(), (Cells{{0, Comment}, {1, Schedule}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes_.count(), 2) << "announced once";
}

// A tick that warns waits in a modal box's loop; the grid must show the
// counters it changed before the box meanwhile.
TEST_F(ScheduleTableModelTest, ChangesBeforeAModalLoopAreAnnouncedInsideIt)
{
    model_.SetShown(true);
    table_.SetCell(Schedule, 2, "00:19:59");
    QEventLoop modal;
    int announcedInside = -1;
    // This zero timer is posted after the edit, yet it must already find the announcement
    // delivered, because nested loops also run the model's pending work.
    QTimer::singleShot(0, &modal, [&] {
        announcedInside = static_cast<int>(changes_.count());
        modal.quit();
    });
    modal.exec();
    EXPECT_EQ(announcedInside, 1);
}

TEST_F(ScheduleTableModelTest, OnlyCellsInTheRowsInSightAreAnnounced)
{
    // An inclusive pair of model rows: {1, 1} covers only table row 2.
    std::pair<int, int> sight{1, 1};
    model_.SetRowsInSight([&sight] { return sight; });
    model_.SetShown(true);
    for (int row = 1; row <= 3; ++row)
        table_.SetCell(Schedule, row, "00:00:05");
    QCoreApplication::processEvents();
    EXPECT_EQ(Announced(), (Cells{{1, Schedule}}));

    sight = {0, -1}; // nothing on the screen
    table_.SetCell(Schedule, 2, "00:00:04");
    QCoreApplication::processEvents();
    // Still just the one signal from before; the empty sight range suppresses the new edit.
    EXPECT_EQ(changes_.count(), 1);
}

// Rows that come or go during the event would make a gathered model row
// name another clock's cell: what was gathered is announced before.
TEST_F(ScheduleTableModelTest, CellsGatheredBeforeRowsComeOrGoAreAnnouncedAtTheirOldRows)
{
    model_.SetShown(true);
    int announcedBeforeRemoval = -1;
    QObject::connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&] { announcedBeforeRemoval = changes_.count(); });
    table_.SetCell(Schedule, 3, "00:00:03");
    // Old table row 3 becomes row 2, so the pending model row 2 must be announced in
    // rowsAboutToBeRemoved, while it still names the right clock.
    table_.RemoveClockRow(2);
    EXPECT_EQ(announcedBeforeRemoval, 1);
    table_.SetCell(Schedule, 2, "00:00:02"); // the same clock, one row up
    table_.AppendBlankRow();
    table_.SetCell(Comment, 3, "new");
    QCoreApplication::processEvents();
    // The first entry came before the removal. The others use the new rows: table row 2 is model
    // row 1, and the appended table row 3 is model row 2.
    EXPECT_EQ(Announced(), (Cells{{2, Schedule}, {1, Schedule}, {2, Comment}}));
}

TEST_F(ScheduleTableModelTest, CellsChangedJustBeforeHidingAreAnnouncedWhenShownAgain)
{
    model_.SetShown(true);
    table_.SetCell(Schedule, 1, "00:00:09");
    model_.SetShown(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes_.count(), 0);
    model_.SetShown(true);
    ASSERT_EQ(changes_.count(), 1);
    // The pending single cell is not announced on its own. One range ending at the last shown
    // column of model row 2 covers it instead.
    EXPECT_EQ(changes_.at(0).at(1).toModelIndex(), model_.index(2, kFirstHiddenColumn - 1));
}

TEST_F(ScheduleTableModelTest, AHiddenGridHearsOfAllCellsOnceWhenShownAgain)
{
    model_.SetShown(true);
    model_.SetShown(false);
    for (int second = 59; second > 50; --second)
        table_.SetCell(Schedule, 3, "00:00:" + std::to_string(second));
    EXPECT_EQ(changes_.count(), 0);
    EXPECT_EQ(model_.data(model_.index(2, Schedule)).toString(), "00:00:51");

    model_.SetShown(true);
    ASSERT_EQ(changes_.count(), 1);
    EXPECT_EQ(changes_.at(0).at(0).toModelIndex(), model_.index(0, 0));
    EXPECT_EQ(changes_.at(0).at(1).toModelIndex(), model_.index(2, kFirstHiddenColumn - 1));
    model_.SetShown(false);
    model_.SetShown(true);
    EXPECT_EQ(changes_.count(), 1) << "nothing changed meanwhile";
}

TEST_F(ScheduleTableModelTest, WhatMakesARowAClockIsToldAlsoWhileHidden)
{
    // The grid was never shown, yet an Occurrence edit signals at once, while the Comment edit
    // below does not.
    table_.SetCell(Occurrence, 1, "Once");
    EXPECT_EQ(clocks_.count(), 1);
    table_.SetCell(Comment, 1, "tea");
    EXPECT_EQ(clocks_.count(), 1);
}

} // namespace
} // namespace quorvane::testing
