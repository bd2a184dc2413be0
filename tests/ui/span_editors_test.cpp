/*
 * Tests the counter, idle-time and battery clock editors through the shared editor fixture. The
 * tests cover their fixed layout and focus order, the values shown on add and edit, and the
 * minimum-span and percentage checks at OK. They also cover the rows written to the list file,
 * cancelling, clocks removed while an editor is open, and a failing save. Each test prepares an
 * editor with PrepareAdd or PrepareEdit(row), changes its controls, then calls BitBtn1Click or
 * sends keys. It then reads back the table cells, the file lines and the titles of the boxes
 * shown. Rows are given as eleven cells in column order, and clock rows are numbered from 1.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

#include "editor_fixture.h"
#include "platform/contract/app_error.h"
#include "ui/Addbattery.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"

namespace quorvane::testing {
namespace {

class SpanEditorsTest : public EditorTest {
protected:
    // All three editors share the fixture's context and are built up front, so geometry and focus
    // order can be read before any of them is shown.
    SpanEditorsTest()
        : counter_(context_, TestImages()), idle_(context_, TestImages()), battery_(context_, TestImages())
    {
        counter_.EnsureBuilt();
        idle_.EnsureBuilt();
        battery_.EnsureBuilt();
    }

    // Reports, in this order, whether the operation label, operation list, value label and the
    // kind's value control are enabled.
    static std::vector<bool> ValueControlsEnabled(SimpleClockEditor& editor, QWidget* value)
    {
        return {editor.LOperation->isEnabled(), editor.COperation->isEnabled(), editor.LDateTime->isEnabled(),
                value->isEnabled()};
    }

    TFCounter counter_;
    TFIdleTime idle_;
    TFBattery battery_;
};

TEST_F(SpanEditorsTest, WindowsAndControlsStandWhereTheyBelong)
{
    struct Expected {
        SimpleClockEditor* editor;
        QSize client;
        int groupWidth, commentWidth, operationX, operationWidth, okX, cancelX;
        const char* valueLabel;
    };
    // Each entry holds the client size and positions that editor must keep. Example for the
    // counter: a window 10 pixels wider than 246 gives dx 5, so the group box must start at x 17.
    for (const Expected& e : {Expected{&counter_, {246, 166}, 221, 153, 91, 117, 45, 127, "Count timer:"},
                              Expected{&idle_, {254, 166}, 229, 161, 96, 117, 48, 130, "Idle time:"},
                              Expected{&battery_, {245, 165}, 221, 153, 76, 133, 44, 126, "Battery percentage (%):"}}) {
        SCOPED_TRACE(e.editor->objectName().toStdString());
        // Wider only where the desktop's title bar needs room for the
        // caption; the controls then stand centred.
        EXPECT_EQ(e.editor->height(), e.client.height());
        EXPECT_GE(e.editor->width(), e.client.width());
        // Integer half of the extra width, so the shifted controls stay centred.
        const int dx = (e.editor->width() - e.client.width()) / 2;
        EXPECT_EQ(e.editor->windowType(), Qt::Tool);
        EXPECT_EQ(e.editor->minimumSize(), e.editor->maximumSize());
        EXPECT_EQ(e.editor->AdvGroupBox1->geometry(), QRect(12 + dx, 40, e.groupWidth, 89));
        EXPECT_EQ(e.editor->EComment->geometry(), QRect(80 + dx, 13, e.commentWidth, 21));
        EXPECT_EQ(e.editor->COperation->x(), e.operationX);
        EXPECT_EQ(e.editor->COperation->width(), e.operationWidth);
        EXPECT_EQ(e.editor->LDateTime->text(), e.valueLabel);
        EXPECT_EQ(e.editor->BitBtn1->geometry(), QRect(e.okX + dx, 135, 76, 25));
        EXPECT_EQ(e.editor->BitBtn2->geometry(), QRect(e.cancelX + dx, 135, 75, 25));
        EXPECT_TRUE(e.editor->BitBtn1->isDefault());
    }
    EXPECT_EQ(counter_.DTClock->geometry(), QRect(91, 59, 117, 22));
    EXPECT_EQ(idle_.DTClock->geometry(), QRect(96, 59, 117, 22));
    EXPECT_EQ(battery_.EPercentage->parentWidget(), battery_.AdvSmoothPanel1);
    // The percentage field sits on the panel and is shifted by the same half of the extra width;
    // 245 is the battery editor's client width.
    EXPECT_EQ(battery_.EPercentage->geometry(), QRect(152 + (battery_.width() - 245) / 2, 99, 69, 22));
    EXPECT_EQ(battery_.Label1->objectName(), "Label1");
    EXPECT_EQ(counter_.Label2->objectName(), "Label2");

    counter_.PrepareAdd();
    ExpectFocusOrder(counter_, {counter_.CEnabled, counter_.COperation, counter_.DTClock, counter_.BitBtn1,
                                counter_.BitBtn2, counter_.EComment});
    idle_.PrepareAdd();
    ExpectFocusOrder(idle_,
                     {idle_.CEnabled, idle_.COperation, idle_.DTClock, idle_.BitBtn1, idle_.BitBtn2, idle_.EComment});
    battery_.PrepareAdd();
    // The battery editor has no time picker, and its percentage field comes last in the focus
    // order, after the comment.
    ExpectFocusOrder(battery_, {battery_.CEnabled, battery_.COperation, battery_.BitBtn1, battery_.BitBtn2,
                                battery_.EComment, battery_.EPercentage});
}

TEST_F(SpanEditorsTest, AddShowsTheStartingValuesAlsoRightAfterAnEdit)
{
    // Cells in column order: operation image, occurrence, schedule, comment, active image, kind
    // code, active flag, operation name, trigger value, days, warned flag. Kind codes 14, 12 and
    // 13 mark counter, idle time and battery.
    LoadRows({{"4", "Count timer<P align=\"center\"></P>", "00:00:42", "c", "6", "14", "0", "Hibernate", "00:00:42",
               "2026-12-15 10:00:00", "0"},
              {"3", "Idle time<P align=\"center\"></P>", "02:00:00", "i", "6", "12", "0", "Lock", "02:00:00", "", "0"},
              {"2", "Battery percentage<P align=\"center\"></P>", "When power is at 42%", "b", "6", "13", "0",
               "Log off", "42", "", "0"}});
    counter_.PrepareEdit(1);
    idle_.PrepareEdit(2);
    battery_.PrepareEdit(3);

    // PrepareAdd right after an edit must reset every control the edit filled, including the
    // disabled value controls left by the rows' active flag "0".
    counter_.PrepareAdd();
    idle_.PrepareAdd();
    battery_.PrepareAdd();
    for (SimpleClockEditor* editor :
         {static_cast<SimpleClockEditor*>(&counter_), static_cast<SimpleClockEditor*>(&idle_),
          static_cast<SimpleClockEditor*>(&battery_)}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        EXPECT_EQ(editor->AddNew, 1);
        EXPECT_EQ(editor->EComment->text(), "");
        EXPECT_TRUE(editor->CEnabled->isChecked());
        EXPECT_EQ(editor->COperation->currentText(), "Shutdown");
    }
    EXPECT_EQ(counter_.windowTitle(), "Add clock - counter");
    // Starting values are one hour for the counter, ten minutes for idle time and 10% for the
    // battery.
    EXPECT_EQ(ToMilliseconds(counter_.PickerValue()), ToMilliseconds(EncodeTime(1, 0, 0, 0)));
    EXPECT_EQ(idle_.windowTitle(), "Add clock - idle time");
    EXPECT_EQ(ToMilliseconds(idle_.PickerValue()), ToMilliseconds(EncodeTime(0, 10, 0, 0)));
    EXPECT_EQ(battery_.windowTitle(), "Add clock - battery percentage");
    EXPECT_EQ(battery_.EPercentage->Text(), "10");
    EXPECT_EQ(ValueControlsEnabled(counter_, counter_.DTClock), std::vector<bool>(4, true));
    EXPECT_EQ(ValueControlsEnabled(battery_, battery_.EPercentage), std::vector<bool>(4, true));
}

TEST_F(SpanEditorsTest, EditShowsTheRowsValues)
{
    // HIBERNATE and lock show as Hibernate and Lock, so names are matched without regard to case.
    // The unknown Nap leaves no operation selected, and 150 is shown as it stands.
    LoadRows({{"4", "Count timer<P align=\"center\"></P>", "00:00:42", "c", "6", "14", "0", "HIBERNATE", "00:00:42",
               "2026-12-15 10:00:00", "0"},
              {"3", "Idle time<P align=\"center\"></P>", "02:00:00", "i", "5", "12", "1", "lock", "02:00:00", "", "0"},
              {"2", "Battery percentage<P align=\"center\"></P>", "When power is at 150%", "b", "6", "13", "0", "Nap",
               "150", "", "0"}});
    counter_.PrepareEdit(1);
    EXPECT_EQ(counter_.windowTitle(), "Edit clock - counter");
    EXPECT_EQ(counter_.AddNew, 0);
    EXPECT_EQ(counter_.EComment->text(), "c");
    // Active flag "0" unticks the enabled box and disables the four value controls, but the
    // comment field stays editable.
    EXPECT_FALSE(counter_.CEnabled->isChecked());
    EXPECT_EQ(ValueControlsEnabled(counter_, counter_.DTClock), std::vector<bool>(4, false));
    EXPECT_TRUE(counter_.EComment->isEnabled());
    EXPECT_EQ(counter_.COperation->currentText(), "Hibernate");
    EXPECT_EQ(ToMilliseconds(counter_.PickerValue()), ToMilliseconds(EncodeTime(0, 0, 42, 0)));

    idle_.PrepareEdit(2);
    EXPECT_EQ(idle_.windowTitle(), "Edit clock - idle time");
    EXPECT_TRUE(idle_.CEnabled->isChecked());
    EXPECT_EQ(idle_.COperation->currentText(), "Lock");
    EXPECT_EQ(ToMilliseconds(idle_.PickerValue()), ToMilliseconds(EncodeTime(2, 0, 0, 0)));

    battery_.PrepareEdit(3);
    EXPECT_EQ(battery_.windowTitle(), "Edit clock - battery percentage");
    EXPECT_EQ(battery_.COperation->currentIndex(), -1);
    EXPECT_EQ(battery_.EPercentage->Text(), "150"); // as the cell holds it
    // A later add still sets its own title after an edit that showed an unknown operation.
    battery_.PrepareAdd();
    EXPECT_EQ(battery_.windowTitle(), "Add clock - battery percentage");
}

TEST_F(SpanEditorsTest, EditOfARowThatDoesNotConvertThrows)
{
    // The counter row's active flag "maybe" and the idle row's trigger "ten minutes" cannot be
    // converted.
    LoadRows(
        {{"0", "Count timer<P align=\"center\"></P>", "x", "c", "5", "14", "maybe", "Shutdown", "00:10:00", "", "0"},
         {"0", "Idle time<P align=\"center\"></P>", "x", "i", "5", "12", "1", "Lock", "ten minutes", "", "0"}});
    EXPECT_THROW(counter_.PrepareEdit(1), ConversionError);
    // Controls are filled in order up to the failing cell, so those filled before it keep the
    // row's values: the counter's comment, the idle editor's operation and title.
    EXPECT_EQ(counter_.EComment->text(), "c");
    EXPECT_THROW(idle_.PrepareEdit(2), ConversionError);
    EXPECT_EQ(idle_.COperation->currentText(), "Lock");
    EXPECT_EQ(idle_.windowTitle(), "Edit clock - idle time");
}

struct SpanCase {
    const char* name;
    bool idle;
    int hour, minute, second;
    const char* operation;
    std::vector<std::string> titles; // boxes shown; none when accepted
};

class SpanLimitTest : public SpanEditorsTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SpanLimitTest, RefusesShortSpansAfterTheHibernationCheck)
{
    const SpanCase& c = GetParam();
    // With hibernation disallowed, Hibernate is refused with the "Sorry" box before the span is
    // measured, so a 2 second counter shows only that box.
    DisallowHibernation();
    // The cast gives both branches of the conditional the common base type.
    TimeSpanEditor& editor = c.idle ? static_cast<TimeSpanEditor&>(idle_) : counter_;
    if (c.idle)
        idle_.PrepareAdd();
    else
        counter_.PrepareAdd();
    editor.COperation->setCurrentText(c.operation);
    editor.SetPickerValue(EncodeTime(c.hour, c.minute, c.second, 0));
    if (c.idle)
        idle_.BitBtn1Click();
    else
        counter_.BitBtn1Click();

    EXPECT_EQ(BoxTitles(), c.titles);
    // A refused OK writes no list file, rejects the dialog and leaves the picker at the value
    // entered.
    EXPECT_EQ(FileExists(), c.titles.empty());
    EXPECT_EQ(editor.result(), c.titles.empty() ? QDialog::Accepted : QDialog::Rejected);
    if (!c.titles.empty()) {
        EXPECT_EQ(ToMilliseconds(editor.PickerValue()), ToMilliseconds(EncodeTime(c.hour, c.minute, c.second, 0)));
    }
}

// Bounds: a counter needs at least 5 seconds and an idle clock 5 minutes. So 4 s and 4 min 59 s
// are refused, while 5 s and 5 min are accepted, as are longer spans in hours and minutes.
INSTANTIATE_TEST_SUITE_P(Cases, SpanLimitTest,
                         ::testing::Values(SpanCase{"Counter4s", false, 0, 0, 4, "Shutdown", {"Minimum counter time"}},
                                           SpanCase{"Counter5s", false, 0, 0, 5, "Shutdown", {}},
                                           SpanCase{"Counter1m", false, 0, 1, 0, "Shutdown", {}},
                                           SpanCase{"Counter1h", false, 1, 0, 0, "Shutdown", {}},
                                           SpanCase{"CounterHibernateFirst", false, 0, 0, 2, "Hibernate", {"Sorry"}},
                                           SpanCase{"Idle4m59s", true, 0, 4, 59, "Shutdown", {"Minimum idle time"}},
                                           SpanCase{"Idle5m", true, 0, 5, 0, "Shutdown", {}},
                                           SpanCase{"Idle1h", true, 1, 0, 0, "Shutdown", {}},
                                           SpanCase{"Idle1h2m", true, 1, 2, 0, "Shutdown", {}},
                                           SpanCase{"IdleHibernateFirst", true, 0, 1, 0, "Hibernate", {"Sorry"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpanEditorsTest, RefusalBoxesHaveTheirTextsAndIcons)
{
    // Zero seconds and 30 seconds are each below their kind's minimum, so each OK shows one
    // warning box with only an OK button.
    counter_.PrepareAdd();
    counter_.SetPickerValue(EncodeTime(0, 0, 0, 0));
    counter_.BitBtn1Click();
    idle_.PrepareAdd();
    idle_.SetPickerValue(EncodeTime(0, 0, 30, 0));
    idle_.BitBtn1Click();
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[0].text, "Minimum counter time is 5 sec!");
    EXPECT_EQ(boxes_.shown[1].text, "Minimum idle time is 5 min!");
    for (const ShownBox& box : boxes_.shown) {
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    }
}

TEST_F(SpanEditorsTest, OkWritesEachKindsRow)
{
    counter_.PrepareAdd();
    counter_.EComment->setText("Say \"bye\"");
    counter_.COperation->setCurrentIndex(1);
    // Add starts enabled, so this click writes the counter disabled: active image 6 and flag 0,
    // where enabled rows carry 5 and 1.
    counter_.CEnabled->click();
    counter_.BitBtn1Click();

    idle_.PrepareAdd();
    idle_.COperation->setCurrentIndex(3);
    idle_.SetPickerValue(EncodeTime(0, 5, 0, 0));
    idle_.BitBtn1Click();

    battery_.PrepareAdd();
    battery_.EComment->setText("Laptop, travel");
    battery_.COperation->setCurrentIndex(4);
    battery_.EPercentage->setValue(15);
    battery_.BitBtn1Click();

    // Cells with quotes, commas or nothing in them are written quoted with inner quotes doubled,
    // so Say "bye" becomes "Say ""bye""". The counter's days cell gets the date-time of the OK,
    // 2026-12-15 10:30:15 under this fixture. Operation indexes 1, 3 and 4 are written as Restart,
    // Lock and Hibernate.
    EXPECT_EQ(FileLines(),
              (std::vector<std::string>{
                  "1,\"Count timer<P align=\"\"center\"\"></P>\",01:00:00,\"Say \"\"bye\"\"\",6,14,0,Restart,01:00:00,"
                  "2026-12-15 10:30:15,0",
                  "3,\"Idle time<P align=\"\"center\"\"></P>\",00:05:00,\"\",5,12,1,Lock,00:05:00,\"\",0",
                  "4,\"Battery percentage<P align=\"\"center\"\"></P>\",When power is at 15%,\"Laptop, travel\",5,13,1,"
                  "Hibernate,15,\"\",0"}));
    // The operation image column holds the operation index, 4 for Hibernate.
    EXPECT_EQ(table_.Image(OperationImage, 3), 4);
    EXPECT_EQ(table_.Image(ActiveImage, 1), Image::Inactive);
}

TEST_F(SpanEditorsTest, EditRewritesInPlaceAndKeepsColumnNineOfIdleAndBattery)
{
    LoadRows(
        {{"0", "Count timer<P align=\"center\"></P>", "00:00:42", "c", "5", "14", "1", "Shutdown", "00:00:42",
          "2026-12-01 08:00:00", "1"},
         {"3", "Idle time<P align=\"center\"></P>", "02:00:00", "i", "5", "12", "1", "Lock", "02:00:00", "kept", "1"},
         {"2", "Battery percentage<P align=\"center\"></P>", "When power is at 20%", "b", "5", "13", "1", "Log off",
          "20", "also kept", "1"}});
    // Accepting each edit without changes still rewrites its row in place; the row count stays 4,
    // counting the row before the first clock.
    counter_.PrepareEdit(1);
    counter_.BitBtn1Click();
    idle_.PrepareEdit(2);
    idle_.BitBtn1Click();
    battery_.PrepareEdit(3);
    battery_.BitBtn1Click();

    EXPECT_EQ(table_.RowCount(), 4);
    // The counter's days cell moves from 08:00:00 to the time of OK, while the idle and battery
    // rows keep their days cells. Every warned flag is reset to 0.
    EXPECT_EQ(FileLines(), (std::vector<std::string>{
                               "0,\"Count timer<P align=\"\"center\"\"></P>\",00:00:42,c,5,14,1,Shutdown,00:00:42,"
                               "2026-12-15 10:30:15,0",
                               "3,\"Idle time<P align=\"\"center\"\"></P>\",02:00:00,i,5,12,1,Lock,02:00:00,kept,0",
                               "2,\"Battery percentage<P align=\"\"center\"\"></P>\",When power is at 20%,b,5,13,1,"
                               "Log off,20,also kept,0"}));
}

TEST_F(SpanEditorsTest, CounterWithLessThanFiveSecondsLeftIsRefusedOnOk)
{
    LoadRows({{"0", "Count timer<P align=\"center\"></P>", "00:00:03", "", "5", "14", "1", "Shutdown", "00:00:03",
               "2026-12-01 08:00:00", "1"}});
    // Three seconds is under the 5 second minimum, so OK refuses and the row, warned flag "1"
    // included, stays as loaded.
    counter_.PrepareEdit(1);
    counter_.BitBtn1Click();
    EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Minimum counter time"});
    EXPECT_EQ(table_.Cell(WarnedFlag, 1), "1");
}

struct TypedPercentage {
    const char* typed;
    const char* written;
};

class BatteryTypedTest : public SpanEditorsTest, public ::testing::WithParamInterface<TypedPercentage> {};

TEST_P(BatteryTypedTest, EnterWithTheValueStillTypedWritesAWholeNumberInRange)
{
    battery_.PrepareAdd();
    battery_.show();
    QApplication::setActiveWindow(&battery_);
    battery_.EPercentage->setFocus();
    // Ctrl+A selects the field's text so that the typed digits replace it.
    QTest::keyClick(battery_.EPercentage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(battery_.EPercentage, GetParam().typed);
    EXPECT_EQ(battery_.EPercentage->Text(), GetParam().typed);
    // Return reaches the default OK button while the typed text is still uncommitted; OK must
    // still take it, kept within 1 to 99.
    QTest::keyClick(battery_.EPercentage, Qt::Key_Return);

    EXPECT_FALSE(battery_.isVisible());
    EXPECT_EQ(table_.Cell(TriggerValue, 1), GetParam().written);
    EXPECT_EQ(table_.Cell(Schedule, 1), std::string("When power is at ") + GetParam().written + "%");
}

// 0 is raised to 1 and 150 lowered to 99; values inside the range are written as typed.
INSTANTIATE_TEST_SUITE_P(Values, BatteryTypedTest,
                         ::testing::Values(TypedPercentage{"0", "1"}, TypedPercentage{"150", "99"},
                                           TypedPercentage{"99", "99"}, TypedPercentage{"1", "1"},
                                           TypedPercentage{"42", "42"}));

// An emptied field has no nearer bound: it keeps the value it had, rather
// than becoming 1%. A row's text that is no number is refused by OK in
// words, writing nothing.
TEST_F(SpanEditorsTest, BatteryFieldWithoutANumberKeepsItsValueOrIsRefused)
{
    battery_.show();
    QApplication::setActiveWindow(&battery_);
    battery_.PrepareAdd();
    battery_.EPercentage->setFocus();
    QTest::keyClick(battery_.EPercentage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(battery_.EPercentage, Qt::Key_Backspace);
    ASSERT_EQ(battery_.EPercentage->Text(), "");
    QTest::keyClick(battery_.EPercentage, Qt::Key_Return);
    EXPECT_FALSE(battery_.isVisible());
    // The emptied field falls back to the add value 10.
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "10");

    // LoadRows replaces the table, so row 1 is now this clock, whose trigger cell holds x.
    LoadRows({{"2", "Battery percentage<P align=\"center\"></P>", "When power is at x%", "", "5", "13", "1", "Lock",
               "x", "", "0"}});
    battery_.PrepareEdit(1);
    battery_.BitBtn1Click();
    // The refusal box is titled after the field, and the cell still holds x.
    EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Battery percentage"});
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "x");
}

// A spin box writes its value's digits as it is shown: each clock's own
// text must be what the editor shows, never the value of the one before.
TEST_F(SpanEditorsTest, BatteryEditShowsEachRowsOwnTextOnceShown)
{
    const auto row = [](const char* percentage) {
        return RowCells{"2",
                        "Battery percentage<P align=\"center\"></P>",
                        std::string("When power is at ") + percentage + "%",
                        "",
                        "5",
                        "13",
                        "1",
                        "Lock",
                        percentage,
                        "",
                        "0"};
    };
    // Rows 2 and 3 hold no number, and row 1 is opened once more at the end to show that neither
    // refused text lingers.
    LoadRows({row("25"), row("abc"), row("")});
    for (const auto& [tableRow, shown] : {std::pair{1, "25"}, {2, "abc"}, {3, ""}, {1, "25"}}) {
        battery_.PrepareEdit(tableRow);
        battery_.show();
        // Processing events lets the shown spin box apply any pending text before it is read.
        QApplication::processEvents();
        EXPECT_EQ(battery_.EPercentage->Text(), shown) << tableRow;
        if (tableRow != 1) {
            battery_.BitBtn1Click();
            // OK on a row without a number is refused, so its cell still holds its own text.
            EXPECT_EQ(table_.Cell(TriggerValue, tableRow), shown) << "refused, not written with another value";
        }
        battery_.hide();
    }
    battery_.PrepareEdit(1);
    battery_.show();
    battery_.BitBtn1Click();
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "25");
}

TEST_F(SpanEditorsTest, BatteryValueOutsideTheRangeIsCorrectedWhenTheFieldLosesTheFocus)
{
    battery_.PrepareAdd();
    battery_.show();
    QApplication::setActiveWindow(&battery_);
    battery_.EPercentage->setFocus();
    QTest::keyClick(battery_.EPercentage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(battery_.EPercentage, "150");
    // Moving the focus to the comment field clamps the typed 150 to 99 at once.
    battery_.EComment->setFocus();
    EXPECT_EQ(battery_.EPercentage->Text(), "99");
    battery_.hide();
}

TEST_F(SpanEditorsTest, BatteryRowOutsideTheRangeIsWrittenInRange)
{
    LoadRows({{"2", "Battery percentage<P align=\"center\"></P>", "When power is at 0%", "", "5", "13", "1", "Lock",
               "0", "", "0"}});
    battery_.PrepareEdit(1);
    battery_.BitBtn1Click();
    // A row value of 0 is raised to the lower bound 1 when written.
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "1");
}

TEST_F(SpanEditorsTest, CancelWritesNothing)
{
    LoadRows(
        {{"3", "Idle time<P align=\"center\"></P>", "02:00:00", "i", "5", "12", "1", "Lock", "02:00:00", "", "0"}});
    // The file's bytes are kept to show that neither cancel writes it.
    const std::string before = testing_support::ReadBytes(context_.listFileName);
    idle_.PrepareEdit(1);
    idle_.SetPickerValue(EncodeTime(3, 0, 0, 0));
    // exec() blocks in its own event loop, so the cancel click is queued with a zero timer and
    // runs inside that loop.
    QTimer::singleShot(0, &idle_, [this] { idle_.BitBtn2->click(); });
    EXPECT_EQ(idle_.exec(), QDialog::Rejected);
    battery_.PrepareAdd();
    // Escape rejects the dialog as the cancel button does.
    QTimer::singleShot(0, &battery_, [this] { QTest::keyClick(&battery_, Qt::Key_Escape); });
    EXPECT_EQ(battery_.exec(), QDialog::Rejected);
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "02:00:00");
    // One clock plus the row before it, so the battery add wrote nothing.
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_EQ(testing_support::ReadBytes(context_.listFileName), before);
}

TEST_F(SpanEditorsTest, EditFollowsItsClockWhenATickRemovesAnother)
{
    LoadRows(
        {OnceRow("2026-12-15 10:30:16", "Lock", "fires"),
         {"3", "Idle time<P align=\"center\"></P>", "02:00:00", "idle", "5", "12", "1", "Lock", "02:00:00", "", "0"},
         OnceRow("2026-12-31 23:00:00", "Shutdown", "last")});
    idle_.PrepareEdit(2);
    idle_.SetPickerValue(EncodeTime(0, 30, 0, 0));
    // Removing row 1 moves the edited idle clock to row 1 and the last clock to row 2. Selecting
    // row 2 then shows that the editor follows its clock, not the row number or the selection.
    table_.RemoveClockRow(1);
    table_.SelectRow(2);
    idle_.BitBtn1Click();
    // The idle clock is written at its new row, while the clock now at row 2 keeps its kind code
    // 11 and comment.
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "00:30:00");
    EXPECT_EQ(table_.Cell(KindCode, 2), "11");
    EXPECT_EQ(table_.Cell(Comment, 2), "last");

    // The edited clock itself is gone: nothing is written.
    battery_.PrepareAdd();
    // This add writes a battery clock as row 3, which the edit then opens and removes.
    battery_.BitBtn1Click();
    battery_.PrepareEdit(3);
    table_.RemoveClockRow(3);
    boxes_.shown.clear();
    battery_.BitBtn1Click();
    // With its clock gone, OK shows one box titled with the application name, writes nothing and
    // rejects the dialog.
    EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Quorvane"});
    EXPECT_EQ(table_.RowCount(), 3);
    EXPECT_EQ(battery_.result(), QDialog::Rejected);
}

// A clock that fired or was removed while its editor was open is told so
// at OK before any check of input it no longer needs.
TEST_F(SpanEditorsTest, AClockThatIsGoneIsToldBeforeTheInputIsChecked)
{
    LoadRows({{"0", "Count timer<P align=\"center\"></P>", "00:10:00", "c", "5", "14", "1", "Shutdown", "00:10:00",
               "2026-12-15 10:00:00", "0"},
              {"3", "Idle time<P align=\"center\"></P>", "02:00:00", "i", "5", "12", "1", "Lock", "02:00:00", "", "0"},
              {"0", "Battery percentage<P align=\"center\"></P>", "When power is at 10%", "b", "5", "13", "1",
               "Shutdown", "10", "", "0"}});
    // Each case edits row 1 with input OK would refuse. Removing row 1 afterwards makes the next
    // clock row 1, so the cases take the counter, idle and battery clocks in turn.
    const struct {
        SimpleClockEditor* editor;
        std::function<void()> prepareWithInputRefused;
        std::function<void()> ok;
    } cases[] = {
        {&counter_,
         [this] {
             counter_.PrepareEdit(1);
             counter_.SetPickerValue(EncodeTime(0, 0, 2, 0)); // under the 5 seconds
         },
         [this] { counter_.BitBtn1Click(); }},
        {&idle_,
         [this] {
             idle_.PrepareEdit(1);
             idle_.SetPickerValue(EncodeTime(0, 1, 0, 0)); // under the 5 minutes
         },
         [this] { idle_.BitBtn1Click(); }},
        {&battery_,
         [this] {
             battery_.PrepareEdit(1);
             battery_.EPercentage->SetText(QString()); // no number
         },
         [this] { battery_.BitBtn1Click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor->windowTitle().toStdString());
        c.prepareWithInputRefused();
        table_.RemoveClockRow(1);
        boxes_.shown.clear();
        c.editor->show();
        c.ok();
        // The gone message is shown instead of the input refusal, and the editor is hidden.
        EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Quorvane"});
        EXPECT_EQ(c.editor->result(), QDialog::Rejected);
        EXPECT_FALSE(c.editor->isVisible());
    }
    // All three loaded clocks have been removed.
    EXPECT_FALSE(table_.IsClock(1));
}

TEST_F(SpanEditorsTest, SaveErrorLeavesTheDialogOpen)
{
    // The folder "missing" does not exist, so saving the list file throws AppError.
    context_.listFileName = (folder_.Path() / "missing" / "operations.list").string();
    counter_.PrepareAdd();
    counter_.show();
    EXPECT_THROW(counter_.BitBtn1Click(), AppError);
    EXPECT_TRUE(counter_.isVisible());
    // The row was already placed in the table when the save failed.
    EXPECT_EQ(table_.Cell(KindCode, 1), "14");
    // OK again, once the file can be saved, writes the same clock.
    context_.listFileName = (folder_.Path() / "operations.list").string();
    counter_.BitBtn1Click();
    // The second OK reuses that row, giving one clock plus the row before it rather than two
    // clocks.
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_FALSE(counter_.isVisible());
}

} // namespace
} // namespace quorvane::testing
