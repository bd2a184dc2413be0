#include <QAccessible>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <fstream>

#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"
#include "ui/Main.h"
#include "ui/editor_controls.h"
#include "ui/schedule_grid.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

using AccessibilityTest = UiFixture;

// As a screen reader on Linux finds it: a combo box's name is its current
// item, so it is announced with the label that labels it.
QString NameOf(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (!accessible)
        return QStringLiteral("<none>");
    if (accessible->role() != QAccessible::ComboBox)
        return accessible->text(QAccessible::Name);
    const auto labels = accessible->relations(QAccessible::Label);
    if (labels.isEmpty())
        return QStringLiteral("<no label>");
    return labels.front().first->text(QAccessible::Name).remove(QLatin1Char(':'));
}

// The labels sit beside their fields; a screen reader names each field by
// its label all the same.
TEST_F(AccessibilityTest, EditorFieldsAreNamedByTheirLabels)
{
    Create({"x"});
    FClock->EnsureBuilt();
    FCounter->EnsureBuilt();
    FIdleTime->EnsureBuilt();
    FBattery->EnsureBuilt();
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {FClock->EComment, "Comment"},         {FClock->COperation, "Operation"},
        {FClock->COccurrence, "Occurrence"},   {FClock->DTClock, "Date & Time"},
        {FClock->CheckDays, "Days in a week"}, {FCounter->EComment, "Comment"},
        {FCounter->COperation, "Operation"},   {FCounter->DTClock, "Count timer"},
        {FIdleTime->DTClock, "Idle time"},     {FBattery->EPercentage, "Battery percentage (%)"},
        {FBattery->COperation, "Operation"},
    };
    for (const auto& [control, name] : cases)
        EXPECT_EQ(NameOf(control), name) << control->window()->objectName().toStdString() << "."
                                         << control->objectName().toStdString();
}

// The grid's image cells say what their images show.
TEST_F(AccessibilityTest, GridCellsOfImagesReadTheOperationAndWhetherActive)
{
    std::ofstream(AppFolder() + "/operations.list")
        << "\xEF\xBB\xBF"
           "3,Count timer,00:20:00,Coffee,5,14,1,Lock,00:20:00,2026-12-15 04:00:00,0\r\n"
           "1,Count timer,00:10:00,,6,14,0,Restart,00:10:00,2026-12-15 04:00:00,0\r\n"
           "1,Count timer,00:05:00,,5,14,x,Shutdown,00:05:00,2026-12-15 04:00:00,0\r\n";
    Create({"x"});
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(FMain->SG1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(QAccessible::Name), "Clocks");
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    const std::vector<std::tuple<int, int, QString>> cells = {
        {0, 0, "Lock"},     {0, 4, "Active"}, {1, 0, "Restart"},
        {1, 4, "Inactive"}, {0, 3, "Coffee"}, {2, 4, "Active"}}; // as its picture shows, though its flag cannot be read
    for (const auto& [row, column, text] : cells) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        ASSERT_NE(cell, nullptr) << row << "," << column;
        EXPECT_EQ(cell->text(QAccessible::Name), text) << row << "," << column;
    }
    // An empty list's blank row is no inactive clock.
    FMain->Table().ReplaceDataRows({});
    QAccessibleInterface* blank = table->cellAt(0, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->text(QAccessible::Name), "");
}

} // namespace
} // namespace quorvane::testing
