/*
 * Tests the editors' controls and helpers: the delegate that paints an operation row, the day
 * list, the picker formats and values, and the choice of editor for a table row. The painting test
 * renders into an image and checks single pixels with a small colour tolerance. EditDispatchTest
 * loads six rows of different kind codes into the table. It builds the four editors from the
 * fixture's context and compares what the dispatch functions return with those editors.
 */
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include "editor_fixture.h"
#include "platform/contract/app_error.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"
#include "ui/edit_dispatch.h"

namespace quorvane::testing {
namespace {

bool IsColour(const QImage& image, int x, int y, const QColor& colour)
{
    // Compares red, green and blue only, each within 7, so antialiasing and colour rounding still
    // match; alpha is ignored.
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8 &&
           std::abs(c.blue() - colour.blue()) < 8;
}

// The columns of an image that hold any pixel other than the background.
std::pair<int, int> InkColumns(const QImage& image, const QColor& background, int fromX)
{
    // Both stay -1 when no column from fromX holds ink; a column counts as soon as one of its
    // pixels differs, hence the break.
    int first = -1, last = -1;
    for (int x = fromX; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!IsColour(image, x, y, background)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST(OperationItemDelegateTest, DrawsTheImageAndTheTextAtTheirOffsets)
{
    OperationItemDelegate delegate(TestImages(), nullptr);
    QStandardItemModel model;
    for (const char* name : {"Shutdown", "Restart", "Log off", "Lock", "Hibernate"})
        model.appendRow(new QStandardItem(name));

    QStyleOptionViewItem option;
    // The item's rectangle spans x 10 to 129 and y 5 to 22.
    option.rect = QRect(10, 5, 120, OperationItemDelegate::kItemHeight);
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    EXPECT_EQ(delegate.sizeHint(option, model.index(3, 0)).height(), 18);

    for (int row : {0, 4}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(std::to_string(row) + (selected ? " selected" : ""));
            QImage image(140, 30, QImage::Format_ARGB32);
            image.fill(Qt::green);
            option.state = selected ? QStyle::State_Selected | QStyle::State_Enabled : QStyle::State_Enabled;
            {
                QPainter painter(&image);
                delegate.paint(&painter, option, model.index(row, 0));
            }
            const QColor back = selected ? QColor(0, 0, 128) : QColor(Qt::white);
            EXPECT_TRUE(IsColour(image, 10, 5, back));   // the rectangle is filled
            // 10 + 120 - 1 = 129 and 5 + 18 - 1 = 22: the fill reaches the last pixel, while x 9,
            // just outside, stays green.
            EXPECT_TRUE(IsColour(image, 129, 22, back)); // to its last pixel
            EXPECT_TRUE(IsColour(image, 9, 5, Qt::green));
            // The image from (left + 1, top + 1), 16 x 16.
            EXPECT_TRUE(IsColour(image, 11, 6, TestImageColour(row)));
            // 16 x 16 from (11, 6) ends at (26, 21), so x 27 is past the image.
            EXPECT_TRUE(IsColour(image, 26, 21, TestImageColour(row)));
            EXPECT_FALSE(IsColour(image, 27, 21, TestImageColour(row)));
            // The text from left + 20.
            const auto [first, last] = InkColumns(image.copy(0, 5, 140, 18), back, 28);
            EXPECT_GE(first, 30);
            EXPECT_LE(first, 32);
            EXPECT_GT(last, first + 10);
        }
    }
}

TEST(CheckListEditTest, SettingTheTextTicksTheDaysItNames)
{
    CheckListEdit days(nullptr);
    days.SetTicked(6, true);
    // SetText replaces all ticks, so Sunday, ticked before, is cleared; Holiday matches no day and
    // ticks nothing; the text stays as given until a tick rewrites it.
    days.SetText("Friday,Holiday,monday,Monday");
    EXPECT_EQ(days.Text(), "Friday,Holiday,monday,Monday"); // shown as given
    // Index 0 is Monday and 6 is Sunday: Monday and Friday are ticked.
    EXPECT_EQ(days.Ticked(), (std::array<bool, 7>{true, false, false, false, true, false, false}));
    days.SetTicked(2, true); // as the user ticks
    // A tick rewrites the text from the ticks in week order, dropping unknown and repeated names.
    EXPECT_EQ(days.Text(), "Monday,Wednesday,Friday");
    // A list longer than the field shows its first days.
    days.SetText("Monday,Tuesday,Wednesday,Thursday,Friday");
    EXPECT_EQ(days.lineEdit()->cursorPosition(), 0);
    days.SetText("");
    EXPECT_EQ(days.Ticked(), (std::array<bool, 7>{}));
}

TEST(CheckListEditTest, ClicksInTheListTickAndTypedTextIsKept)
{
    QWidget window;
    window.resize(300, 200);
    CheckListEdit days(&window);
    days.setGeometry(10, 10, 177, 22);
    window.show();

    days.lineEdit()->setFocus();
    QTest::keyClicks(days.lineEdit(), "Sunday,Tuesday");
    EXPECT_EQ(days.Text(), "Sunday,Tuesday");

    days.showPopup();
    QListWidget* list = days.List();
    ASSERT_TRUE(list->isVisible());
    // Opening the list reads the typed text: Tuesday at 1 and Sunday at 6.
    EXPECT_EQ(days.Ticked(), (std::array<bool, 7>{false, true, false, false, false, false, true}));
    const QRect thursday = list->visualItemRect(list->item(3));
    // The click lands 20 pixels right of the item's centre, still on Thursday, which is ticked and
    // written between Tuesday and Sunday.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, thursday.center() + QPoint(20, 0));
    EXPECT_TRUE(list->isVisible()); // stays open for more ticks
    EXPECT_EQ(days.Text(), "Tuesday,Thursday,Sunday");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, thursday.center());
    EXPECT_EQ(days.Text(), "Tuesday,Sunday");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());

    // A click elsewhere closes the list, as other drop-down lists close.
    days.showPopup();
    ASSERT_TRUE(list->isVisible());
    // x -30 lies left of the list, outside it; the click closes it without changing the ticks.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(-30, list->height() / 2));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(days.Text(), "Tuesday,Sunday");
}

TEST(PickerFormatTest, RegionalPatternsBecomeDisplayFormats)
{
    RegionalFormat format;
    EXPECT_EQ(PickerDateTimeFormat(format), "yyyy-MM-dd HH:mm:ss");
    format.shortDate = "d.M.yyyy";
    format.longTime = "h:mm:ss tt";
    // tt becomes AP, and the short date is used as given.
    EXPECT_EQ(PickerDateTimeFormat(format), "d.M.yyyy h:mm:ss AP");
    format.longTime = "HH 'h' mm";
    EXPECT_EQ(PickerTimeFormat(format), "HH 'h' mm");
    format.longTime = "HH:mm:ss z";
    // A bare z is quoted, since Qt reads z in a format as milliseconds.
    EXPECT_EQ(PickerTimeFormat(format), "HH:mm:ss 'z'");
}

TEST(PickerValueTest, RoundTripsTheWholeSeconds)
{
    const struct {
        DateTime value, shown;
    } cases[] = {
        {0.0, 0.0},
        {EncodeDateTime({2026, 12, 15, 23, 59, 59, 999}), EncodeDateTime({2026, 12, 15, 23, 59, 59, 0})},
        {EncodeDateTime({1900, 1, 1, 0, 0, 0, 1}), EncodeDateTime({1900, 1, 1, 0, 0, 0, 0})},
        {EncodeDateTime({2038, 3, 28, 2, 30, 0, 0}), EncodeDateTime({2038, 3, 28, 2, 30, 0, 0})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToMilliseconds(FromPickerValue(ToPickerValue(c.value))), ToMilliseconds(c.shown));
}

class EditDispatchTest : public EditorTest {
protected:
    EditDispatchTest()
        : clock_editor_(context_, TestImages()), counter_(context_, TestImages()), idle_(context_, TestImages()),
          battery_(context_, TestImages())
    {
        // Table rows 1 to 6: code 11 once, 12 idle time, 13 battery, 14 counter, an unmatched 15,
        // and an 11 with a trailing blank.
        LoadRows(
            {OnceRow("2026-12-24 18:00:00"),
             {"3", "Idle time<P align=\"center\"></P>", "02:00:00", "", "5", "12", "1", "Lock", "02:00:00", "", "0"},
             {"2", "Battery percentage<P align=\"center\"></P>", "When power is at 20%", "", "5", "13", "1", "Log off",
              "20", "", "0"},
             {"0", "Count timer<P align=\"center\"></P>", "00:10:00", "", "5", "14", "1", "Shutdown", "00:10:00", "",
              "0"},
             {"0", "Other<P align=\"center\"></P>", "", "", "5", "15", "1", "Shutdown", "", "", "0"},
             {"0", "Once<P align=\"center\"></P>", "", "", "5", "11 ", "1", "Shutdown", "", "", "0"}});
    }

    // Pointers to the fixture's own editors, so a test can compare what dispatch returns with
    // them.
    ClockEditors Editors() { return {&clock_editor_, &counter_, &idle_, &battery_}; }

    TFClock clock_editor_;
    TFCounter counter_;
    TFIdleTime idle_;
    TFBattery battery_;
};

TEST_F(EditDispatchTest, OpensTheEditorOfTheRowsKind)
{
    EXPECT_EQ(PrepareEditorForRow(table_, 1, Editors()), &clock_editor_);
    EXPECT_EQ(clock_editor_.AddNew, 0);
    EXPECT_EQ(PrepareEditorForRow(table_, 2, Editors()), &idle_);
    EXPECT_EQ(idle_.windowTitle(), "Edit clock - idle time");
    EXPECT_EQ(PrepareEditorForRow(table_, 3, Editors()), &battery_);
    EXPECT_EQ(PrepareEditorForRow(table_, 4, Editors()), &counter_);
    EXPECT_EQ(counter_.AddNew, 0);
    // Code 15 and an 11 followed by a blank match no editor, so nothing is prepared.
    EXPECT_EQ(PrepareEditorForRow(table_, 5, Editors()), nullptr);
    EXPECT_EQ(PrepareEditorForRow(table_, 6, Editors()), nullptr);
}

TEST_F(EditDispatchTest, SelectedRowOpensOneEditorAndTheBlankRowNone)
{
    table_.SelectRow(3);
    int opened = 0;
    // The timer runs inside the battery editor's modal loop, where the editor is the only visible
    // top-level window; Cancel closes it so the call returns.
    QTimer::singleShot(0, &battery_, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            opened += w->isVisible() ? 1 : 0;
        battery_.BitBtn2->click();
    });
    EXPECT_TRUE(OpenEditorForSelectedRow(table_, Editors()));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(battery_.windowTitle(), "Edit clock - battery percentage");

    table_.Reset();
    EXPECT_FALSE(OpenEditorForSelectedRow(table_, Editors()));
    EXPECT_FALSE(battery_.isVisible());
}

TEST_F(EditDispatchTest, ARowThatDoesNotConvertOpensNothing)
{
    // An active flag of on does not convert, so opening throws ConversionError before the idle
    // editor shows.
    table_.SetCell(ActiveFlag, 2, "on");
    table_.SelectRow(2);
    EXPECT_THROW(OpenEditorForSelectedRow(table_, Editors()), ConversionError);
    EXPECT_FALSE(idle_.isVisible());
}

TEST_F(EditDispatchTest, AddOpensTheEditorPreparedForAdding)
{
    // The editor was last prepared from row 2's 02:00:00. Adding prepares it afresh, so the new
    // row 7 (one header, six rows, one added) gets 00:10:00, and row 2 is untouched.
    idle_.PrepareEdit(2);
    QTimer::singleShot(0, &idle_, [&] { idle_.BitBtn1->click(); });
    AddIdleTimeClock(idle_);
    EXPECT_EQ(table_.RowCount(), 8);
    EXPECT_EQ(table_.Cell(TriggerValue, 7), "00:10:00");
    EXPECT_EQ(table_.Cell(TriggerValue, 2), "02:00:00");
}

} // namespace
} // namespace quorvane::testing
