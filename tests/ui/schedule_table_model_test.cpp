#include <QSignalSpy>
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
        clocks_.clear();
    }

    ScheduleTable table_;
    ImageList images_;
    ScheduleTableModel model_{table_, images_};
    QSignalSpy changes_{&model_, &QAbstractItemModel::dataChanged};
    QSignalSpy clocks_{&model_, &ScheduleTableModel::ClocksChanged};
};

TEST_F(ScheduleTableModelTest, AShownGridHearsOfEachShownCellItsTextReadsAfresh)
{
    model_.SetShown(true);
    table_.SetCell(Schedule, 2, "00:19:59");
    ASSERT_EQ(changes_.count(), 1);
    EXPECT_EQ(changes_.at(0).at(0).toModelIndex(), model_.index(1, Schedule));
    EXPECT_EQ(changes_.at(0).at(1).toModelIndex(), model_.index(1, Schedule));
    EXPECT_EQ(model_.data(model_.index(1, Schedule)).toString(), "00:19:59");

    table_.SetCell(TriggerValue, 2, "00:19:59"); // a column the grid never shows
    EXPECT_EQ(changes_.count(), 1);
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
    table_.SetCell(Occurrence, 1, "Once");
    EXPECT_EQ(clocks_.count(), 1);
    table_.SetCell(Comment, 1, "tea");
    EXPECT_EQ(clocks_.count(), 1);
}

} // namespace
} // namespace quorvane::testing
