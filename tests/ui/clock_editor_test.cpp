/*
 * Drives the clock editor dialog TFClock against the fixture's fake clock, row table, message-box
 * recorder and list file. The tests cover the fixed layout, what PrepareAdd and PrepareEdit load,
 * how the occurrence and Active controls switch the schedule controls on and off, the order of
 * OK's refusals, and the rows and file lines an accepted OK writes. Most tests first call
 * PrepareAdd or PrepareEdit, because those reset every control. They then set controls directly
 * and call the handlers COccurrenceChange and Button1Click themselves. Tests that need focus or
 * key events show the window and make it active first. Tests that run exec queue their closing
 * action on a zero-delay timer, so it runs inside the dialog's own event loop.
 */
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <ctime>

#include "editor_fixture.h"
#include "platform/contract/app_error.h"
#include "ui/Addclock.h"
#include "ui/application.h"

namespace quorvane::testing {
namespace {

// Fixture owning one editor built over the EditorTest context and test images; every TEST_F below
// starts from this freshly built, not yet prepared dialog.
class ClockEditorTest : public EditorTest {
protected:
    // EnsureBuilt runs here so each test can reach child widgets such as COperation without
    // building the form itself.
    ClockEditorTest() : editor_(context_, TestImages()) { editor_.EnsureBuilt(); }

    // The controls that the Active box and the occurrence switch on and off.
    std::vector<bool> ScheduleControlsEnabled() const
    {
        // The order is fixed because tests compare against eight-entry vectors; after PrepareAdd
        // under Once only the last two, the weekday label and list, are false.
        return {editor_.LOperation->isEnabled(),  editor_.COperation->isEnabled(), editor_.LOccurrence->isEnabled(),
                editor_.COccurrence->isEnabled(), editor_.DTClock->isEnabled(),    editor_.LDateTime->isEnabled(),
                editor_.LDaysInWeek->isEnabled(), editor_.CheckDays->isEnabled()};
    }

    // Index 0 is Once and index 1 is Daily, as the label text and weekday checks in
    // OccurrenceSwitches show.
    void ChooseDaily()
    {
        editor_.COccurrence->setCurrentIndex(1);
        // The handler is called right after the index change, the same pair the tests use to go
        // back to Once, so picker, label and weekdays follow the choice.
        editor_.COccurrenceChange();
    }

    // Declared in the derived class, so the base's context_ is constructed before the editor takes
    // it in the initialiser list.
    TFClock editor_;
};

TEST_F(ClockEditorTest, WindowAndControlsStandWhereTheyBelong)
{
    EXPECT_EQ(editor_.size(), QSize(316, 217));
    EXPECT_EQ(editor_.windowType(), Qt::Tool);
    // Equal minimum and maximum sizes mean the tool window cannot be resized away from 316 by 217.
    EXPECT_EQ(editor_.minimumSize(), editor_.maximumSize());
    EXPECT_EQ(editor_.AdvGroupBox1->geometry(), QRect(14, 40, 290, 140));
    EXPECT_EQ(editor_.EComment->geometry(), QRect(80, 13, 224, 21));
    EXPECT_EQ(editor_.BitBtn1->geometry(), QRect(80, 186, 76, 25));
    EXPECT_EQ(editor_.BitBtn2->geometry(), QRect(162, 186, 75, 25));
    EXPECT_TRUE(editor_.BitBtn1->isDefault());
    EXPECT_EQ(editor_.findChild<QWidget*>("CheckDays"), editor_.CheckDays);
    EXPECT_EQ(editor_.CheckDays->List()->size(), QSize(100, 116));
    // The four schedule inputs share one left edge (96) and one width (177), so they line up in a
    // column beside their labels.
    for (QWidget* w : {static_cast<QWidget*>(editor_.COperation), static_cast<QWidget*>(editor_.COccurrence),
                       static_cast<QWidget*>(editor_.DTClock), static_cast<QWidget*>(editor_.CheckDays)}) {
        EXPECT_EQ(w->x(), 96) << w->objectName().toStdString();
        EXPECT_EQ(w->width(), 177) << w->objectName().toStdString();
    }

    // Focus order: CEnabled, COperation, COccurrence, DTClock, CheckDays,
    // OK, Cancel, EComment, and round again.
    editor_.PrepareAdd();
    // Daily is chosen first because the weekday list is disabled under Once, and a disabled widget
    // would drop out of the tab chain being checked.
    ChooseDaily();
    ExpectFocusOrder(editor_, {editor_.CEnabled, editor_.COperation, editor_.COccurrence, editor_.DTClock,
                               editor_.CheckDays, editor_.BitBtn1, editor_.BitBtn2, editor_.EComment});
}

TEST_F(ClockEditorTest, AddShowsTheStartingValuesAfterAnEdit)
{
    LoadRows({{"4", "Daily<P align=\"center\"></P>", "Each Monday at 07:30:00", "old", "6", "11", "0", "Hibernate",
               "07:30:00", "Monday", "1"}});
    // The edit fills every control from the row first, so the checks below prove that PrepareAdd
    // resets each one instead of keeping the edited values.
    editor_.PrepareEdit(1);

    editor_.PrepareAdd();
    EXPECT_EQ(editor_.windowTitle(), "Add clock - specific time");
    EXPECT_EQ(editor_.AddNew, 1);
    EXPECT_EQ(editor_.EComment->text(), "");
    EXPECT_TRUE(editor_.CEnabled->isChecked());
    EXPECT_EQ(editor_.COperation->currentText(), "Shutdown");
    EXPECT_EQ(editor_.COccurrence->currentText(), "Once");
    // An hour on, in the whole seconds that the picker shows.
    EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), (ToMilliseconds(clock_->now) + 3'600'000) / 1000 * 1000);
    EXPECT_TRUE(editor_.DTClock->displayedSections() & QDateTimeEdit::DateSections_Mask);
    EXPECT_TRUE(editor_.DTClock->displayedSections() & QDateTimeEdit::TimeSections_Mask);
    EXPECT_EQ(editor_.LDateTime->text(), "Date & Time:");
    // Under Once the weekday label and list are the only schedule controls left disabled.
    EXPECT_EQ(ScheduleControlsEnabled(), (std::vector<bool>{true, true, true, true, true, true, false, false}));
    EXPECT_EQ(editor_.CheckDays->Text(), "");
    // A value-initialised array, so no weekday is ticked.
    EXPECT_EQ(editor_.CheckDays->Ticked(), (std::array<bool, 7>{}));
}

TEST_F(ClockEditorTest, OccurrenceSwitchesThePickerTheLabelAndTheWeekdays)
{
    editor_.PrepareAdd();
    // Captured before going Daily so the last check can show that Daily and back to Once keeps the
    // full date and time, not just the time of day.
    const DateTime value = editor_.PickerValue();
    ChooseDaily();
    EXPECT_FALSE(editor_.DTClock->displayedSections() & QDateTimeEdit::DateSections_Mask);
    EXPECT_EQ(editor_.LDateTime->text(), "Time:");
    EXPECT_TRUE(editor_.LDaysInWeek->isEnabled());
    EXPECT_TRUE(editor_.CheckDays->isEnabled());
    editor_.CheckDays->SetTicked(4, true);
    editor_.CheckDays->SetTicked(0, true);
    // Ticking index 4 before index 0 still reads Monday,Friday: the text follows week order,
    // Monday first, not the order of ticks.
    EXPECT_EQ(editor_.CheckDays->Text(), "Monday,Friday");

    editor_.COccurrence->setCurrentIndex(0);
    editor_.COccurrenceChange();
    EXPECT_TRUE(editor_.DTClock->displayedSections() & QDateTimeEdit::DateSections_Mask);
    EXPECT_EQ(editor_.LDateTime->text(), "Date & Time:");
    EXPECT_FALSE(editor_.CheckDays->isEnabled());
    // Leaving Daily disables the list but keeps its ticks and text.
    EXPECT_EQ(editor_.CheckDays->Text(), "Monday,Friday");
    EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(value));
}

TEST_F(ClockEditorTest, ActiveSwitchesEightControlsAndNeverTheComment)
{
    editor_.PrepareAdd();
    ChooseDaily();
    editor_.CEnabled->click(); // unticks and runs CEnabledClick
    // All eight go off, including the weekday label and list that Daily had turned on.
    EXPECT_EQ(ScheduleControlsEnabled(), std::vector<bool>(8, false));
    // The comment, its label and the Active box itself stay enabled, so the box can be clicked
    // again to restore the rest.
    EXPECT_TRUE(editor_.EComment->isEnabled());
    EXPECT_TRUE(editor_.Label2->isEnabled());
    EXPECT_TRUE(editor_.CEnabled->isEnabled());
    editor_.CEnabled->click();
    EXPECT_EQ(ScheduleControlsEnabled(), std::vector<bool>(8, true));
}

TEST_F(ClockEditorTest, EditShowsTheRowsValues)
{
    LoadRows({OnceRow("2026-12-24 18:00:05", "log OFF", "party"),
              {"1", "DAILY<P align=\"center\"></P>", "Each Monday,Friday at 07:30:00", "", "5", "11", "1", "Restart",
               "07:30:00", "Monday,Friday", "0"}});

    // The row holds "log OFF" and the combo shows "Log off", so the operation is matched ignoring
    // case; the second row's "DAILY" likewise selects Daily.
    editor_.PrepareEdit(1);
    EXPECT_EQ(editor_.windowTitle(), "Edit clock - specific time");
    EXPECT_EQ(editor_.AddNew, 0);
    EXPECT_EQ(editor_.EComment->text(), "party");
    EXPECT_TRUE(editor_.CEnabled->isChecked());
    EXPECT_EQ(editor_.COperation->currentText(), "Log off");
    EXPECT_EQ(editor_.COccurrence->currentText(), "Once");
    EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(EncodeDateTime({2026, 12, 24, 18, 0, 5, 0})));
    EXPECT_FALSE(editor_.CheckDays->isEnabled());

    editor_.PrepareEdit(2);
    EXPECT_EQ(editor_.COperation->currentText(), "Restart");
    EXPECT_EQ(editor_.COccurrence->currentText(), "Daily");
    EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(EncodeTime(7, 30, 0, 0))); // the zero date
    EXPECT_FALSE(editor_.DTClock->displayedSections() & QDateTimeEdit::DateSections_Mask);
    EXPECT_EQ(editor_.LDateTime->text(), "Time:");
    EXPECT_EQ(editor_.CheckDays->Text(), "Monday,Friday");
    // "Monday,Friday" ticks indices 0 and 4, Monday being index 0.
    EXPECT_EQ(editor_.CheckDays->Ticked(), (std::array<bool, 7>{true, false, false, false, true, false, false}));
    EXPECT_TRUE(editor_.CheckDays->isEnabled());
}

// The picker's values are wall-clock times whatever the computer's zone:
// a zone whose old offset falls within the zero date must not clamp them.
TEST_F(ClockEditorTest, DailyTimeStaysAsItIsInAnyTimeZone)
{
    const char* saved = std::getenv("TZ");
    // Copied at once because a later setenv may invalidate the pointer getenv returned; the copy
    // is what gets restored.
    const std::string savedZone = saved ? saved : "";
    LoadRows({{"1", "Daily<P align=\"center\"></P>", "Each Monday at 07:30:00", "", "5", "11", "1", "Restart",
               "07:30:00", "Monday", "0"}});
    // Each zone has its own offset, and the stored 07:30:00 must come back unchanged in every one.
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // tzset makes the C library re-read TZ, so the new zone takes effect before the editor
        // converts any time.
        tzset();
        editor_.PrepareEdit(1);
        EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(EncodeTime(7, 30, 0, 0)));
        // setTime changes only the time of day, leaving the picker's date where it stands.
        editor_.DTClock->setTime(QTime(21, 15, 0));
        EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(EncodeTime(21, 15, 0, 0)));
        // Once and back keeps the time.
        editor_.COccurrence->setCurrentIndex(0);
        editor_.COccurrenceChange();
        ChooseDaily();
        EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(EncodeTime(21, 15, 0, 0)));
    }
    // Restores the zone the process started with, or removes TZ if none was set, so later tests
    // run in their usual zone.
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(ClockEditorTest, EditOfAnInactiveDailyClockKeepsItsWeekdaysDisabled)
{
    LoadRows({{"1", "Daily<P align=\"center\"></P>", "Each Sunday at 07:30:00", "", "6", "11", "0", "Sleep", "07:30:00",
               "Sunday", "0"}});
    // The row is inactive, so even though Daily would enable the weekday controls, the Active box
    // turns all eight off; the Sunday tick is still loaded.
    editor_.PrepareEdit(1);
    EXPECT_FALSE(editor_.CEnabled->isChecked());
    EXPECT_EQ(editor_.COperation->currentIndex(), -1); // no such operation
    EXPECT_EQ(ScheduleControlsEnabled(), std::vector<bool>(8, false));
    // Sunday is the last index, 6.
    EXPECT_EQ(editor_.CheckDays->Ticked(), (std::array<bool, 7>{false, false, false, false, false, false, true}));
    editor_.CEnabled->click();
    EXPECT_EQ(ScheduleControlsEnabled(), std::vector<bool>(8, true));
}

TEST_F(ClockEditorTest, EditOfARowThatDoesNotConvertThrowsAndKeepsTheStepsDone)
{
    RowCells badFlag = OnceRow("2026-12-24 18:00:05", "Lock", "flag");
    // A flag that is not a number, so converting that cell fails.
    badFlag[ActiveFlag] = "yes";
    // A trigger value that is not a full date and time, so only the moment fails to convert.
    RowCells badMoment = OnceRow("24 Dec", "Lock", "moment");
    LoadRows({badFlag, badMoment});
    editor_.PrepareAdd();

    // The first row fails after the title and comment are set but before the operation, which
    // still shows the Shutdown left by PrepareAdd.
    EXPECT_THROW(editor_.PrepareEdit(1), ConversionError);
    EXPECT_EQ(editor_.windowTitle(), "Edit clock - specific time");
    EXPECT_EQ(editor_.EComment->text(), "flag");
    EXPECT_EQ(editor_.COperation->currentText(), "Shutdown"); // not reached

    // The second row gets further: its operation is set, and the failure comes when its moment is
    // read.
    EXPECT_THROW(editor_.PrepareEdit(2), ConversionError);
    EXPECT_EQ(editor_.EComment->text(), "moment");
    EXPECT_EQ(editor_.COperation->currentText(), "Lock");
    EXPECT_FALSE(editor_.isVisible());
    // The failed conversion leaves the row's own cell as stored.
    EXPECT_EQ(table_.Cell(TriggerValue, 2), "24 Dec");
}

// One row of the OK-refusal table: how the controls are set before OK, and which message boxes
// must follow.
struct RefusalCase {
    const char* name;
    bool daily;
    bool tickDay;
    std::int64_t offsetMs; // picker minus now
    const char* operation;
    // When false, the case calls DisallowHibernation before the dialog is prepared.
    bool hibernateAllowed;
    std::vector<std::string> titles; // boxes shown; none when accepted
};

class ClockRefusalTest : public ClockEditorTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case sets the controls and presses OK once; the recorded box titles must match in order,
// and an empty list means the dialog was accepted and one line was written.
TEST_P(ClockRefusalTest, ChecksInTheirOrder)
{
    const RefusalCase& c = GetParam();
    if (!c.hibernateAllowed)
        DisallowHibernation();
    editor_.PrepareAdd();
    editor_.EComment->setText("typed");
    editor_.COperation->setCurrentText(c.operation);
    if (c.daily)
        ChooseDaily();
    if (c.tickDay)
        editor_.CheckDays->SetTicked(2, true);
    // SetPickerValue keeps whole seconds, so an offset of 1 falls back into the second now is in
    // and is refused like 0, while 1000 reaches the next second and is accepted.
    editor_.SetPickerValue(FromMilliseconds(ToMilliseconds(clock_->now) + c.offsetMs));
    const DateTime picker = editor_.PickerValue();

    editor_.Button1Click();
    EXPECT_EQ(BoxTitles(), c.titles);
    if (c.titles.empty()) {
        EXPECT_EQ(editor_.result(), QDialog::Accepted);
        EXPECT_EQ(FileLines().size(), 1u);
        return;
    }
    // After a refusal nothing is written: no file, and row 1's Occurrence cell stays empty.
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(table_.Cell(Occurrence, 1), "");
    // The typed comment, picker value and operation survive the refusal, so the user can correct
    // one field and press OK again.
    EXPECT_EQ(editor_.EComment->text(), "typed");
    EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(picker));
    EXPECT_EQ(editor_.COperation->currentText(), c.operation);
}

// A daily clock needs a ticked day but may stand earlier than now, since only its time counts,
// while a once clock must be at least one whole second ahead. Both the day check and the time
// check come before the hibernation check, so "Sorry" appears only for a valid moment with
// hibernation disallowed. The last argument names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockRefusalTest,
    ::testing::Values(RefusalCase{"DailyWithoutDay", true, false, 3600000, "Shutdown", true, {"Day in a week"}},
                      RefusalCase{"DailyInThePast", true, true, -3600000, "Shutdown", true, {}},
                      RefusalCase{"OnceNow", false, false, 0, "Shutdown", true, {"Date & Time"}},
                      RefusalCase{"OnceBefore", false, false, -1, "Shutdown", true, {"Date & Time"}},
                      RefusalCase{"OnceOneSecondAhead", false, false, 1000, "Shutdown", true, {}},
                      // The picker holds whole seconds: the one already begun has passed.
                      RefusalCase{"OnceLaterInTheSecondBegun", false, false, 1, "Shutdown", true, {"Date & Time"}},
                      RefusalCase{"PastBeforeHibernation", false, false, -1000, "Hibernate", false, {"Date & Time"}},
                      RefusalCase{"DaysBeforeHibernation", true, false, 1000, "Hibernate", false, {"Day in a week"}},
                      RefusalCase{"HibernationNotAllowed", false, false, 1000, "Hibernate", false, {"Sorry"}},
                      RefusalCase{"HibernationAllowed", false, false, 1000, "Hibernate", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Days typed into the field are refused as an empty list is when they name
// no day; the field at fault then has the focus. A pasted line break is a
// blank, as in every cell.
TEST_F(ClockEditorTest, TypedDaysThatNameNoDayAreRefused)
{
    editor_.PrepareAdd();
    ChooseDaily();
    editor_.SetPickerValue(FromMilliseconds(ToMilliseconds(clock_->now) + 3600000));
    editor_.show();
    QApplication::setActiveWindow(&editor_);
    // Neither "Mon" nor "Wed" is a whole weekday name, so the list counts as empty.
    editor_.CheckDays->SetText("Mon,Wed");
    // Focus is moved to OK first so the check below proves the refusal puts focus back on the
    // list.
    editor_.BitBtn1->setFocus();
    editor_.Button1Click();
    EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Day in a week"});
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(editor_.CheckDays->hasFocus());

    // One recognised day is enough here: "monday" matches ignoring case, and the line break is
    // stored as a blank, giving "monday, Wed".
    editor_.CheckDays->SetText("monday,\nWed");
    editor_.Button1Click();
    EXPECT_EQ(editor_.result(), QDialog::Accepted);
    EXPECT_EQ(table_.Cell(Days, 1), "monday, Wed") << "the field's text, as typed, on one line";
    EXPECT_EQ(table_.Cell(Schedule, 1).rfind("Each monday, Wed at ", 0), 0u) << table_.Cell(Schedule, 1);
    editor_.hide();
}

// A 12-hour time typed up to a lone "P" still holds its AM value in Qt's
// picker: it is completed when the picker reads its text (Return, or the
// focus leaving it). Any other field left incomplete takes back its value,
// never a section's zero (midnight, the year 2000).
TEST_F(ClockEditorTest, APickerLeftIncompleteCompletesItsDesignatorOrKeepsItsValue)
{
    const DateTime shown = FromMilliseconds((ToMilliseconds(clock_->now) + 24 * 3600000) / 1000 * 1000); // 10:30:15 AM
    // Twelve hours is 43,200,000 ms, how far a lone P moves 10:30:15 AM into the afternoon.
    const std::int64_t twelveHours = 12 * 3600000;
    const struct {
        const char* what;
        const char* date;
        const char* time;
        QDateTimeEdit::Section section;
        Qt::Key key;
        std::int64_t movedMs;
    } cases[] = {
        {"a lone P", "M/d/yyyy", "h:mm:ss tt", QDateTimeEdit::AmPmSection, Qt::Key_P, twelveHours},
        {"an emptied hour", "M/d/yyyy", "h:mm:ss tt", QDateTimeEdit::HourSection, Qt::Key_Backspace, 0},
        {"an emptied day", "M/d/yyyy", "h:mm:ss tt", QDateTimeEdit::DaySection, Qt::Key_Backspace, 0},
        {"a year begun", "yyyy-MM-dd", "HH:mm:ss", QDateTimeEdit::YearSection, Qt::Key_2, 0},
        {"an emptied hour, 24 hours", "yyyy-MM-dd", "HH:mm:ss", QDateTimeEdit::HourSection, Qt::Key_Backspace, 0},
    };
    for (const auto& c : cases) {
        // Set before PrepareAdd so each case's picker shows this date and time layout.
        format_->format.shortDate = c.date;
        format_->format.longTime = c.time;
        editor_.PrepareAdd();
        editor_.SetPickerValue(shown);
        editor_.show();
        QApplication::setActiveWindow(&editor_);
        editor_.DTClock->setFocus();
        editor_.DTClock->setSelectedSection(c.section);
        // One key in the chosen section leaves the picker's text incomplete: a lone P, an emptied
        // section, or a year begun with one digit.
        QTest::keyClick(editor_.DTClock, c.key);
        const std::string typed = editor_.DTClock->text().toStdString();
        // Moving focus to OK makes the picker read its text, completing it or restoring the
        // earlier value.
        editor_.BitBtn1->setFocus();
        // Only the lone P moves the value, by 12 hours to 10:30:15 PM; every other case must come
        // back to the value shown, not midnight or the year 2000.
        EXPECT_EQ(ToMilliseconds(editor_.PickerValue()), ToMilliseconds(shown) + c.movedMs)
            << c.what << ": " << typed << " became " << editor_.DTClock->text().toStdString();
        editor_.hide();
    }
}

// Should OK come while the picker still holds such a text, it is refused,
// not written with the value it had before.
TEST_F(ClockEditorTest, ATimeStillBeingTypedAtOkIsRefused)
{
    // A 12-hour format with its AM/PM section, where a lone P can be typed.
    format_->format.longTime = "hh:mm:ss tt";
    editor_.PrepareAdd();
    editor_.SetPickerValue(FromMilliseconds(ToMilliseconds(clock_->now) + 24 * 3600000));
    editor_.show();
    QApplication::setActiveWindow(&editor_);
    editor_.DTClock->setFocus();
    editor_.DTClock->setSelectedSection(QDateTimeEdit::AmPmSection);
    QTest::keyClick(editor_.DTClock, Qt::Key_P);
    const std::string typed = editor_.DTClock->text().toStdString();
    // OK comes while the picker still has focus, so its incomplete text was never read into the
    // value.
    editor_.Button1Click();
    ASSERT_EQ(BoxTitles(), std::vector<std::string>{"Date & Time"}) << typed;
    // The refusal quotes the picker's text exactly as it was shown.
    EXPECT_EQ(boxes_.shown[0].text, "\"" + typed + "\" is not a complete date or time.");
    EXPECT_TRUE(editor_.DTClock->hasFocus());
    EXPECT_FALSE(FileExists());
    editor_.hide();
}

TEST_F(ClockEditorTest, RefusalBoxesHaveTheirTextsAndIcons)
{
    editor_.PrepareAdd();
    ChooseDaily();
    // Daily with no day ticked gives the first box; the picker is still an hour ahead, so no time
    // box goes with it.
    editor_.Button1Click();
    editor_.COccurrence->setCurrentIndex(0);
    editor_.COccurrenceChange();
    // Exactly now counts as already passed, giving the second box.
    editor_.SetPickerValue(clock_->now);
    editor_.Button1Click();
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[0].text, "You must select at least one day in a week!");
    EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes_.shown[1].text, "Date and time specified is already passed!\nPlease choose another date & time!");
    EXPECT_EQ(boxes_.shown[1].icon, MessageIcon::Warning);
    for (const ShownBox& box : boxes_.shown)
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
}

TEST_F(ClockEditorTest, OkWritesTheRowsOfBothOccurrences)
{
    editor_.PrepareAdd();
    // The untouched defaults write one Once Shutdown clock an hour ahead; quotes inside quoted
    // fields are doubled, CSV style.
    editor_.Button1Click();
    EXPECT_EQ(FileLines(), (std::vector<std::string>{
                               "0,\"Once<P align=\"\"center\"\"></P>\",2026-12-15 11:30:15,\"\",5,11,1,Shutdown,"
                               "2026-12-15 11:30:15,\"\",0"}));
    EXPECT_EQ(table_.RowCount(), 2); // the blank row was reused
    EXPECT_EQ(table_.Image(OperationImage, 1), 0);
    EXPECT_EQ(table_.Image(ActiveImage, 1), Image::Active);

    editor_.PrepareAdd();
    editor_.EComment->setText("Say \"bye\", then go");
    // Unticking Active writes the clock as inactive and gives its row the Inactive image.
    editor_.CEnabled->click();
    editor_.COperation->setCurrentIndex(1);
    ChooseDaily();
    editor_.CheckDays->SetTicked(4, true);
    editor_.CheckDays->SetTicked(0, true);
    // The date part is dropped for a daily clock; only 07:30:00 reaches the schedule text and the
    // trigger value.
    editor_.SetPickerValue(EncodeDateTime({2026, 12, 14, 7, 30, 0, 0}));
    editor_.Button1Click();
    EXPECT_EQ(table_.RowCount(), 3);
    // The comment's own quotes are doubled inside its quoted field, and the weekday list is quoted
    // because it holds a comma.
    EXPECT_EQ(FileLines().at(1), "1,\"Daily<P align=\"\"center\"\"></P>\",\"Each Monday,Friday at 07:30:00\","
                                 "\"Say \"\"bye\"\", then go\",6,11,0,Restart,07:30:00,\"Monday,Friday\",0");
    EXPECT_EQ(table_.Image(ActiveImage, 2), Image::Inactive);
}

TEST_F(ClockEditorTest, MidnightOnceClockHoldsTheDateAlone)
{
    editor_.PrepareAdd();
    editor_.SetPickerValue(EncodeDate(2027, 1, 1));
    editor_.Button1Click();
    // With no time of day, both the schedule text and the stored trigger hold only the date.
    EXPECT_EQ(table_.Cell(Schedule, 1), "2027-01-01");
    EXPECT_EQ(table_.Cell(TriggerValue, 1), "2027-01-01");
}

TEST_F(ClockEditorTest, EditRewritesInPlaceAndKeepsTheWeekdaysWhenTurnedToOnce)
{
    RowCells daily{"1",
                   "Daily<P align=\"center\"></P>",
                   "Each Monday at 07:30:00",
                   "wake",
                   "5",
                   "11",
                   "1",
                   "Restart",
                   "07:30:00",
                   "Monday",
                   "1"};
    LoadRows({OnceRow("2026-12-24 18:00:05"), daily, OnceRow("2026-12-31 23:00:00", "Lock")});
    // Kept to show that the other two lines come back byte for byte.
    const std::vector<std::string> before = FileLines();

    // Row 2 is the daily clock loaded with a "Monday" tick.
    editor_.PrepareEdit(2);
    editor_.COccurrence->setCurrentIndex(0);
    editor_.COccurrenceChange();
    // The picker stands on the zero date: already passed.
    editor_.Button1Click();
    EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Date & Time"});
    // A future moment for the once clock, accepted on the second OK.
    editor_.SetPickerValue(EncodeDateTime({2026, 12, 20, 7, 30, 0, 0}));
    editor_.Button1Click();

    // Still three clocks: the edit replaced its row instead of adding one.
    EXPECT_EQ(table_.RowCount(), 4);
    const std::vector<std::string> after = FileLines();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    // The edited clock stays in the middle line with its comment and operation, and its "Monday"
    // weekday text is kept though it is now Once.
    EXPECT_EQ(after[1], "1,\"Once<P align=\"\"center\"\"></P>\",2026-12-20 07:30:00,wake,5,11,1,Restart,"
                        "2026-12-20 07:30:00,Monday,0");
    EXPECT_EQ(after[2], before[2]);
}

TEST_F(ClockEditorTest, CancelEscapeAndCloseWriteNothing)
{
    LoadRows({OnceRow("2026-12-24 18:00:05")});
    const std::string before = testing_support::ReadBytes(context_.listFileName);
    for (int way = 0; way < 3; ++way) {
        editor_.PrepareEdit(1);
        editor_.EComment->setText("changed");
        // Queued with a zero delay so it runs inside exec's event loop; way 0 is Cancel, 1 is
        // Escape, 2 is closing the window.
        QTimer::singleShot(0, &editor_, [this, way] {
            if (way == 0)
                editor_.BitBtn2->click();
            else if (way == 1)
                QTest::keyClick(&editor_, Qt::Key_Escape);
            else
                editor_.close();
        });
        EXPECT_EQ(editor_.exec(), QDialog::Rejected) << way;
    }
    // The "changed" comment never reached the table, and the file is identical byte for byte.
    EXPECT_EQ(table_.Cell(Comment, 1), "");
    EXPECT_EQ(testing_support::ReadBytes(context_.listFileName), before);
}

TEST_F(ClockEditorTest, EnterInTheDialogPressesOk)
{
    editor_.PrepareAdd();
    // Return in the comment field presses BitBtn1, the default button the layout test checks.
    QTimer::singleShot(0, &editor_, [this] { QTest::keyClick(editor_.EComment, Qt::Key_Return); });
    EXPECT_EQ(editor_.exec(), QDialog::Accepted);
    // A written row shows OK ran, not only that the dialog closed.
    EXPECT_EQ(table_.Cell(KindCode, 1), "11");
}

TEST_F(ClockEditorTest, EditFollowsItsClockWhenATickRemovesAnother)
{
    LoadRows({OnceRow("2026-12-15 10:30:16", "Lock", "fires"), OnceRow("2026-12-24 18:00:00", "Restart", "edited"),
              OnceRow("2026-12-31 23:00:00", "Shutdown", "last")});
    // The edited clock is the selected row, the one that moves when row 1 goes.
    table_.SelectRow(2);
    editor_.PrepareEdit(2);
    editor_.EComment->setText("edited again");

    // The first clock fires while the dialog is open: the tick removes it.
    table_.RemoveClockRow(1);
    // The remaining rows have moved up by one, so the edited clock now sits at row 1.
    ASSERT_EQ(table_.Cell(Comment, 2), "last");

    editor_.Button1Click();
    EXPECT_EQ(table_.RowCount(), 3);
    // OK wrote to the clock's new row 1 and left "last", now at row 2, as it was.
    EXPECT_EQ(table_.Cell(Comment, 1), "edited again");
    EXPECT_EQ(table_.Cell(OperationName, 1), "Restart");
    EXPECT_EQ(table_.Cell(Comment, 2), "last");
    EXPECT_EQ(table_.Cell(OperationName, 2), "Shutdown");
    // Two clocks remain in the file: the fired one is gone and the edit added none.
    EXPECT_EQ(FileLines().size(), 2u);
}

TEST_F(ClockEditorTest, EditOfAClockThatIsGoneWritesNothing)
{
    LoadRows({OnceRow("2026-12-15 10:30:16", "Lock", "fires"), OnceRow("2026-12-24 18:00:00", "Restart", "other")});
    editor_.PrepareEdit(1);
    // It fired: its time, still in the picker, has passed.
    table_.RemoveClockRow(1);
    // Five seconds on, the fired clock's moment, still in the picker, lies in the past.
    clock_->now = FromMilliseconds(ToMilliseconds(clock_->now) + 5000);
    // Saved so the file already reflects the removal before the bytes are taken for comparison.
    context_.Save();
    const std::string before = testing_support::ReadBytes(context_.listFileName);

    editor_.show();
    // OK finds the edited clock gone: it shows the warning, hides the dialog, and writes neither
    // table nor file.
    editor_.Button1Click();
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].title, "Quorvane");
    EXPECT_EQ(boxes_.shown[0].text,
              "This clock no longer exists: it has fired or was removed while you were editing it.");
    EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(editor_.isVisible());
    EXPECT_EQ(table_.Cell(Comment, 1), "other");
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_EQ(testing_support::ReadBytes(context_.listFileName), before);
}

TEST_F(ClockEditorTest, SaveErrorLeavesTheRowWrittenAndTheDialogOpen)
{
    // A folder that does not exist, so saving the list fails.
    context_.listFileName = (folder_.Path() / "missing" / "operations.list").string();
    editor_.PrepareAdd();
    editor_.show();
    // The save failure comes out of Button1Click as AppError after the row is already in the
    // table, and the dialog stays open.
    EXPECT_THROW(editor_.Button1Click(), AppError);
    EXPECT_TRUE(editor_.isVisible());
    EXPECT_EQ(table_.Cell(KindCode, 1), "11");
    // OK again, once the file can be saved, writes the same clock.
    context_.listFileName = (folder_.Path() / "operations.list").string();
    editor_.Button1Click();
    // Still one clock: the second OK rewrites the row the failed save left, instead of adding
    // another.
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_FALSE(editor_.isVisible());
}

TEST_F(ClockEditorTest, SaveErrorFromTheOkButtonGoesToTheExceptionReport)
{
    auto* app = qobject_cast<QuorvaneApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Routes uncaught exceptions to the box recorder with this title while the click is handled.
    app->SetExceptionReport(&boxes_, "quorvane");
    context_.listFileName = (folder_.Path() / "missing" / "operations.list").string();
    editor_.PrepareAdd();
    editor_.show();
    // A real mouse click sends the exception through Qt's event handling to the application's
    // report, not to the test.
    QTest::mouseClick(editor_.BitBtn1, Qt::LeftButton);
    // Cleared right after the click so later tests do not report into this fixture's recorder.
    app->SetExceptionReport(nullptr, {});
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].title, "quorvane");
    EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::Error);
    EXPECT_NE(boxes_.shown[0].text.find("missing"), std::string::npos) << boxes_.shown[0].text;
    EXPECT_TRUE(editor_.isVisible());
    editor_.hide();
}

} // namespace
} // namespace quorvane::testing
