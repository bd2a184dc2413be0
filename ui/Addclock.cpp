/*
 * Edits one specific-time clock, which runs either once at a date and time, or daily at a time on
 * chosen weekdays. The dialog starts as an empty window, and EnsureBuilt makes its controls on the
 * first PrepareAdd, PrepareEdit or show. PrepareAdd fills in defaults, while PrepareEdit fills the
 * controls from a table row and remembers that row in target_. OK checks that the row is still
 * there, validates the input, writes every cell of the row and saves. COccurrenceChange switches
 * the picker between date-and-time and time-only display, and SetPicker keeps its value through
 * each switch.
 */
#include "ui/Addclock.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/one_line_text.h"
#include "core/power_actions.h"
#include "core/text_conversion.h"
#include "ui/app_context.h"

using namespace quorvane;

namespace {

const QString kOnce = QStringLiteral("Once");
const QString kDaily = QStringLiteral("Daily");

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString Cell(const ScheduleTable& table, int column, int row)
{
    return QString::fromStdString(table.Cell(column, row));
}

} // namespace

TFClock::TFClock(AppContext& context, ImageSource images, QWidget* parent)
    : QDialog(parent), context_(context), images_(std::move(images))
{
    setObjectName(QStringLiteral("FClock"));
    setWindowTitle(QStringLiteral("Add clock - specific time"));
    AdvSmoothPanel1 = SetUpEditorWindow(*this, 316, 217);
}

void TFClock::EnsureBuilt()
{
    // Runs once: the flag is set before building, so later calls from setVisible, PrepareAdd and
    // PrepareEdit return at once.
    if (built_)
        return;
    built_ = true;
    QWidget* panel = AdvSmoothPanel1;

    Label2 = MakeEditorLabel(panel, "Label2", QStringLiteral("Comment:"), 12, 16, 65);
    EComment = Named(new QLineEdit(panel), "EComment");
    EComment->setGeometry(80, 13, 224, 21);
    EComment->setMaxLength(kMostCommentLength);

    AdvGroupBox1 = Named(new QGroupBox(panel), "AdvGroupBox1");
    AdvGroupBox1->setGeometry(14, 40, 290, 140);
    QWidget* group = AdvGroupBox1;

    CEnabled = Named(new QCheckBox(QStringLiteral("Active"), group), "CEnabled");
    CEnabled->move(11, 6);
    CEnabled->adjustSize();
    CEnabled->setChecked(true);

    LOperation = MakeEditorLabel(group, "LOperation", QStringLiteral("Operation:"), 12, 32, 81);
    COperation = Named(new OperationComboBox(images_, group), "COperation");
    COperation->setGeometry(96, 29, 177, 22);

    LOccurrence = MakeEditorLabel(group, "LOccurrence", QStringLiteral("Occurrence:"), 12, 59, 81);
    COccurrence = Named(new QComboBox(group), "COccurrence");
    COccurrence->addItems({kOnce, kDaily});
    COccurrence->setGeometry(96, 56, 177, 22);

    LDateTime = MakeEditorLabel(group, "LDateTime", QStringLiteral("Date & Time:"), 12, 86, 81);
    DTClock = Named(new DesignatorCompletingEdit<QDateTimeEdit>(group), "DTClock");
    // UTC keeps the held value free of the computer's zone, matching the UTC bounds that SetPicker
    // sets.
    DTClock->setTimeSpec(Qt::UTC);
    DTClock->setGeometry(96, 83, 177, 22);

    LDaysInWeek = MakeEditorLabel(group, "LDaysInWeek", QStringLiteral("Days in a week:"), 12, 113, 81);
    // The weekday controls start disabled; the COccurrenceChange call at the end enables them when
    // Daily is chosen.
    LDaysInWeek->setEnabled(false);
    CheckDays = Named(new CheckListEdit(group), "CheckDays");
    CheckDays->setGeometry(96, 110, 177, 22);
    CheckDays->setEnabled(false);

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), panel), "BitBtn1");
    BitBtn1->setGeometry(80, 186, 76, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(QStringLiteral("Cancel"), panel), "BitBtn2");
    BitBtn2->setGeometry(162, 186, 75, 25);

    NameAfterLabel(*EComment, *Label2);
    NameAfterLabel(*COperation, *LOperation);
    NameAfterLabel(*COccurrence, *LOccurrence);
    NameAfterLabel(*DTClock, *LDateTime);
    NameAfterLabel(*CheckDays, *LDaysInWeek);

    setTabOrder(CEnabled, COperation);
    setTabOrder(COperation, COccurrence);
    setTabOrder(COccurrence, DTClock);
    setTabOrder(DTClock, CheckDays);
    setTabOrder(CheckDays, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, EComment);

    connect(CEnabled, &QCheckBox::clicked, this, [this] { CEnabledClick(); });
    connect(COccurrence, &QComboBox::activated, this, [this] { COccurrenceChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    COccurrenceChange();
    // The first value is an hour ahead: 1.0 / 24 of a day is added to now.
    SetPickerValue(context_.Now() + 1.0 / 24);
}

DateTime TFClock::PickerValue() const { return FromPickerValue(DTClock->dateTime()); }

void TFClock::SetPickerValue(DateTime value) { SetPicker(ToPickerValue(value)); }

void TFClock::SetPicker(const QDateTime& value)
{
    // A time-only picker pins its date range to the date it holds; lift the
    // pin (to Qt's own bounds) so that any value can be set, then pin the
    // new date again. Every bound is a UTC value, as the picker's values
    // are: Qt's date-only forms take the computer's zone, whose offset in
    // 1899 (the zero date a daily clock's time stands on) would clamp it.
    DTClock->setDateTimeRange(QDateTime(QDate(1752, 9, 14), QTime(0, 0), Qt::UTC),
                              QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    // Set while the range is wide, so the value is never clamped to the previous date's pin.
    DTClock->setDateTime(value);
    // Only a time-only display, as used for a daily clock, is pinned to the held date, so changing
    // the time cannot change that date.
    if (!(DTClock->displayedSections() & QDateTimeEdit::DateSections_Mask))
        DTClock->setDateTimeRange(QDateTime(value.date(), QTime(0, 0), Qt::UTC),
                                  QDateTime(value.date(), QTime(23, 59, 59, 999), Qt::UTC));
}

void TFClock::setVisible(bool visible)
{
    // Building before the base call means showEvent finds the buttons and the checkbox it uses.
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void TFClock::PrepareAdd()
{
    EnsureBuilt();
    setWindowTitle(QStringLiteral("Add clock - specific time"));
    // AddNew 1 and a forgotten target are what OK passes to StillThere and RowToWrite for a new
    // clock.
    AddNew = 1;
    target_.Forget();
    EComment->setText(QString());
    CEnabled->setChecked(true);
    // Called by hand because setChecked emits no clicked signal; the call re-enables controls that
    // an earlier inactive edit left disabled.
    CEnabledClick();
    COperation->setCurrentIndex(0);
    COccurrence->setCurrentIndex(0);
    // setCurrentIndex emits no activated signal, so the format switch to Once is applied here.
    COccurrenceChange();
    SetPickerValue(context_.Now() + 1.0 / 24);
    CheckDays->SetText(QString());
}

void TFClock::PrepareEdit(int row)
{
    EnsureBuilt();
    const ScheduleTable& table = *context_.table;
    setWindowTitle(QStringLiteral("Edit clock - specific time"));
    EComment->setText(Cell(table, Comment, row));
    CEnabled->setChecked(StrToBool(table.Cell(ActiveFlag, row)));
    CEnabledClick();
    COperation->SelectIgnoringCase(Cell(table, OperationName, row));
    // The occurrence cell is written with kCentreMarkup after the word; its plain text is matched
    // against the items without regard to case.
    const QString occurrence = QString::fromStdString(table.PlainCellText(Occurrence, row));
    // If nothing matches, no item stays selected, neither branch below sets the picker, and the
    // picker keeps its previous value.
    COccurrence->setCurrentIndex(-1);
    for (int i = 0; i < COccurrence->count(); ++i) {
        if (COccurrence->itemText(i).compare(occurrence, Qt::CaseInsensitive) == 0)
            COccurrence->setCurrentIndex(i);
    }
    if (COccurrence->currentText() == kOnce)
        SetPickerValue(StrToDateTime(table.Cell(TriggerValue, row), context_.Format()));
    // A daily trigger holds only a time; TimeOfDayPart drops any date part before the value is
    // set.
    if (COccurrence->currentText() == kDaily)
        SetPickerValue(TimeOfDayPart(StrToTime(table.Cell(TriggerValue, row), context_.Format())));
    // Run after the value is set, so the display switches around that value.
    COccurrenceChange();
    // An inactive clock keeps its weekdays disabled like its other
    // schedule controls, though its occurrence is "Daily".
    if (!CEnabled->isChecked()) {
        LDaysInWeek->setEnabled(false);
        CheckDays->setEnabled(false);
    }
    // The weekday text is restored for every row, once clocks included.
    CheckDays->SetText(Cell(table, Days, row));
    AddNew = 0;
    // Remembered so that OK can tell whether this row still exists.
    target_.Remember(table, row);
}

void TFClock::CEnabledClick()
{
    // The operation, occurrence and date-time controls follow the checkbox. The weekday pair also
    // needs a Daily occurrence, so when the clock is active it is left to COccurrenceChange.
    const bool on = CEnabled->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(LOperation), static_cast<QWidget*>(COperation), static_cast<QWidget*>(LOccurrence),
          static_cast<QWidget*>(COccurrence), static_cast<QWidget*>(DTClock), static_cast<QWidget*>(LDateTime)})
        w->setEnabled(on);
    if (on) {
        COccurrenceChange();
    } else {
        LDaysInWeek->setEnabled(false);
        CheckDays->setEnabled(false);
    }
}

void TFClock::COccurrenceChange()
{
    const RegionalFormat format = context_.Format();
    const bool once = COccurrence->currentText() == kOnce;
    // Read before the format changes and put back through SetPicker, since a time-only format pins
    // the range.
    const QDateTime value = DTClock->dateTime();
    DTClock->setDisplayFormat(once ? PickerDateTimeFormat(format) : PickerTimeFormat(format));
    // A new display format must not change the value the picker holds.
    SetPicker(value);
    LDateTime->setText(once ? QStringLiteral("Date & Time:") : QStringLiteral("Time:"));
    FitLabel(*LDateTime, 81);
    LDaysInWeek->setEnabled(!once);
    CheckDays->setEnabled(!once);
}

void TFClock::Button1Click()
{
    // A clock that fired or was removed meanwhile needs no input checked.
    if (!target_.StillThere(context_, AddNew != 0)) {
        reject();
        return;
    }
    const QString occurrence = COccurrence->currentText();
    // Typed text that names no day ("Mon,Wed") would never run, as an empty
    // list would not; the user is sent back to the field at fault.
    if (occurrence == kDaily && WeekdaysNamedIn(CheckDays->Text().toStdString()) == 0) {
        context_.boxes->Show("You must select at least one day in a week!", "Day in a week", MessageIcon::Error,
                             MessageButtons::Ok);
        CheckDays->setFocus();
        return;
    }
    // The helper is given the message boxes; on false, OK stops with the dialog still open.
    if (!PickerInputComplete(*DTClock, *context_.boxes))
        return;
    // Compared in whole milliseconds, so a time equal to now counts as passed.
    if (occurrence == kOnce && ToMilliseconds(PickerValue()) <= ToMilliseconds(context_.Now())) {
        context_.boxes->Show("Date and time specified is already passed!\nPlease choose another date & time!",
                             "Date & Time", MessageIcon::Warning, MessageButtons::Ok);
        DTClock->setFocus();
        return;
    }
    // The operation is checked against the power backend; on failure, focus goes back to the
    // operation list.
    if (!CheckHibernateAvailable(COperation->currentText().toStdString(), *context_.platform->power, *context_.boxes)) {
        COperation->setFocus();
        return;
    }

    const std::optional<int> target = target_.RowToWrite(context_, AddNew);
    // With no row to write, the dialog closes without saving.
    if (!target) {
        reject();
        return;
    }
    const int row = *target;
    ScheduleTable& table = *context_.table;
    const RegionalFormat format = context_.Format();
    const bool once = COccurrence->currentText() == kOnce;
    // Pasted line breaks would break the cell's one line.
    const std::string days = OneLineText(CheckDays->Text().toStdString());

    WriteOperationImage(table, row, COperation->currentText());
    // The occurrence cell is the word plus kCentreMarkup, the same markup that PrepareEdit reads
    // past with PlainCellText.
    table.SetCell(Occurrence, row, COccurrence->currentText().toStdString() + std::string(kCentreMarkup));
    // For example, a daily clock on Monday and Friday at 12:30 gets "Each Monday,Friday at
    // 12:30:00" in the regional time format, while a once clock gets its date and time text.
    table.SetCell(Schedule, row,
                  once ? DateTimeText(PickerValue(), format)
                       : "Each " + days + " at " + TimeText(TimeOfDayPart(PickerValue()), format));
    table.SetCell(Comment, row, OneLineText(EComment->text().toStdString()));
    WriteActiveImage(table, row, CEnabled->isChecked());
    table.SetCell(KindCode, row, std::string(ClockKind::SpecificTime));
    table.SetCell(ActiveFlag, row, CEnabled->isChecked() ? "1" : "0");
    table.SetCell(OperationName, row, COperation->currentText().toStdString());
    // The trigger holds the same value without wording, in the format that PrepareEdit parses back
    // with StrToDateTime or StrToTime.
    table.SetCell(TriggerValue, row,
                  once ? DateTimeText(PickerValue(), format) : TimeText(TimeOfDayPart(PickerValue()), format));
    table.SetCell(Days, row, days);
    // The warned flag is reset on every save, whether the clock is new or edited.
    table.SetCell(WarnedFlag, row, "0");
    // Save runs before accept, so the file holds the row when the dialog closes.
    context_.Save();
    accept();
}

void TFClock::BitBtn2Click() { reject(); }

void TFClock::showEvent(QShowEvent* event)
{
    // Button icons are set on every showing, and the dialog is centred after the base class has
    // shown it.
    SetDialogButtonIcons(*BitBtn1, *BitBtn2);
    QDialog::showEvent(event);
    CentreOnDesktop(*this);
    // Every opening starts at the first control of the focus order.
    CEnabled->setFocus(Qt::OtherFocusReason);
}
