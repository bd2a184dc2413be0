/*
 * Builds and drives the dialogs that add or edit one simple clock row of the schedule table.
 * SimpleClockEditor creates its shared controls lazily through EnsureBuilt, and a subclass extends
 * the virtual BuildControls with its value control, joined in through SetValueControl. A caller
 * prepares the dialog with a PrepareAdd or PrepareEdit method; editing ends in FinishEdit, which
 * remembers the row. The row is then written as WriteLeadingCells, the kind's own cells and
 * WriteMiddleCells, and saved.
 */
#include "ui/clock_editor_base.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/one_line_text.h"
#include "core/power_actions.h"
#include "core/text_conversion.h"
#include "ui/app_context.h"

namespace quorvane {

namespace {

template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Only the window and its panel are made here; every other control stays null until EnsureBuilt.
SimpleClockEditor::SimpleClockEditor(AppContext& context, ImageSource images, const SimpleEditorLayout& layout,
                                     QWidget* parent)
    : QDialog(parent), context_(context), layout_(layout), images_(std::move(images))
{
    AdvSmoothPanel1 = SetUpEditorWindow(*this, layout.clientWidth, layout.clientHeight);
}

void SimpleClockEditor::EnsureBuilt()
{
    if (built_)
        return;
    // The flag is set before BuildControls runs, so a call reached again during the building
    // returns at once rather than building twice.
    built_ = true;
    BuildControls();
}

// Every way of showing a Qt dialog ends in setVisible, so the controls exist before showEvent uses
// BitBtn1 and CEnabled.
void SimpleClockEditor::setVisible(bool visible)
{
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void SimpleClockEditor::BuildControls()
{
    const SimpleEditorLayout& layout = layout_;
    QWidget* panel = AdvSmoothPanel1;

    CommentLabel = MakeEditorLabel(panel, layout.commentLabelName, QStringLiteral("Comment:"), 12, 16, 65);
    EComment = Named(new QLineEdit(panel), "EComment");
    EComment->setGeometry(80, 13, layout.commentWidth, 21);
    EComment->setMaxLength(kMostCommentLength);

    AdvGroupBox1 = Named(new QGroupBox(panel), "AdvGroupBox1");
    AdvGroupBox1->setGeometry(12, 40, layout.groupWidth, 89);
    QWidget* group = AdvGroupBox1;

    CEnabled = Named(new QCheckBox(QStringLiteral("Active"), group), "CEnabled");
    CEnabled->move(11, 6);
    CEnabled->adjustSize();
    CEnabled->setChecked(true);

    // The label starts at x 12 and is operationX - 15 wide, so it ends 3 pixels before the combo
    // box at operationX.
    LOperation = MakeEditorLabel(group, "LOperation", QStringLiteral("Operation:"), 12, 32, layout.operationX - 15);
    COperation = Named(new OperationComboBox(images_, group), "COperation");
    COperation->setGeometry(layout.operationX, 29, layout.operationWidth, 22);

    LDateTime =
        MakeEditorLabel(group, "LDateTime", QString::fromLatin1(layout.valueLabel), 12, 62, layout.valueLabelWidth);

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), panel), "BitBtn1");
    BitBtn1->setGeometry(layout.okX, 135, 76, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(QStringLiteral("Cancel"), panel), "BitBtn2");
    BitBtn2->setGeometry(layout.cancelX, 135, 75, 25);

    NameAfterLabel(*EComment, *CommentLabel);
    NameAfterLabel(*COperation, *LOperation);

    // clicked fires only for user clicks, not for setChecked, which is why the Prepare methods
    // call CEnabledClick themselves after setting the box.
    connect(CEnabled, &QCheckBox::clicked, this, [this] { CEnabledClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void SimpleClockEditor::SetValueControl(QWidget* control)
{
    value_ = control;
    NameAfterLabel(*control, *LDateTime);
}

// The comment and the Active box itself stay enabled, so an inactive clock can still be renamed
// and switched back on.
void SimpleClockEditor::CEnabledClick()
{
    const bool on = CEnabled->isChecked();
    LOperation->setEnabled(on);
    LDateTime->setEnabled(on);
    COperation->setEnabled(on);
    if (value_)
        value_->setEnabled(on);
}

void SimpleClockEditor::PrepareAddCommon(const QString& caption)
{
    EnsureBuilt();
    setWindowTitle(caption);
    AddNew = 1;
    // Forgetting the target drops any row remembered by an earlier edit.
    target_.Forget();
    EComment->setText(QString());
    CEnabled->setChecked(true);
    CEnabledClick();
    COperation->setCurrentIndex(0);
}

void SimpleClockEditor::PrepareEditCommon(const QString& caption, int row)
{
    EnsureBuilt();
    const ScheduleTable& table = *context_.table;
    setWindowTitle(caption);
    // The comment is set before StrToBool may throw on the Active flag, so a failed read leaves
    // only that field changed.
    EComment->setText(QString::fromStdString(table.Cell(Comment, row)));
    CEnabled->setChecked(StrToBool(table.Cell(ActiveFlag, row)));
    CEnabledClick();
    COperation->SelectIgnoringCase(QString::fromStdString(table.Cell(OperationName, row)));
}

void SimpleClockEditor::FinishEdit(int row)
{
    // Run last, so an exception while reading the row leaves AddNew and the remembered target as
    // they were.
    AddNew = 0;
    target_.Remember(*context_.table, row);
}

std::optional<int> SimpleClockEditor::RowToWrite() { return target_.RowToWrite(context_, AddNew); }

bool SimpleClockEditor::StillThere()
{
    if (target_.StillThere(context_, AddNew != 0))
        return true;
    reject();
    return false;
}

bool SimpleClockEditor::HibernateAvailable()
{
    if (CheckHibernateAvailable(COperation->currentText().toStdString(), *context_.platform->power, *context_.boxes))
        return true;
    COperation->setFocus();
    return false;
}

void SimpleClockEditor::WriteLeadingCells(int row, const char* occurrence)
{
    ScheduleTable& table = *context_.table;
    WriteOperationImage(table, row, COperation->currentText());
    table.SetCell(Occurrence, row, std::string(occurrence) + std::string(kCentreMarkup));
}

void SimpleClockEditor::WriteMiddleCells(int row, std::string_view kindCode)
{
    ScheduleTable& table = *context_.table;
    table.SetCell(Comment, row, OneLineText(EComment->text().toStdString()));
    // Active is stored twice: as an image for display and as "1" or "0" in ActiveFlag, the text
    // PrepareEditCommon reads back with StrToBool.
    WriteActiveImage(table, row, CEnabled->isChecked());
    table.SetCell(KindCode, row, std::string(kindCode));
    table.SetCell(ActiveFlag, row, CEnabled->isChecked() ? "1" : "0");
    table.SetCell(OperationName, row, COperation->currentText().toStdString());
}

void SimpleClockEditor::showEvent(QShowEvent* event)
{
    SetDialogButtonIcons(*BitBtn1, *BitBtn2);
    QDialog::showEvent(event);
    CentreOnDesktop(*this);
    // Every opening starts at the first control of the focus order.
    CEnabled->setFocus(Qt::OtherFocusReason);
}

TimeSpanEditor::TimeSpanEditor(AppContext& context, ImageSource images, const SimpleEditorLayout& layout,
                               QWidget* parent)
    : SimpleClockEditor(context, std::move(images), layout, parent)
{
}

void TimeSpanEditor::BuildControls()
{
    SimpleClockEditor::BuildControls();
    const SimpleEditorLayout& layout = Layout();
    DTClock = Named(new DesignatorCompletingEdit<QTimeEdit>(AdvGroupBox1), "DTClock");
    DTClock->setTimeSpec(Qt::UTC);
    DTClock->setGeometry(layout.operationX, 59, layout.operationWidth, 22);
    SetValueControl(DTClock);

    // The focus chain runs Active, operation, time, OK, Cancel and then the comment, which comes
    // last though it stands first on screen.
    setTabOrder(CEnabled, COperation);
    setTabOrder(COperation, DTClock);
    setTabOrder(DTClock, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, EComment);
}

DateTime TimeSpanEditor::PickerValue() const
{
    // The picker's parts are encoded into the DateTime form; for example 01:30:00.000 becomes
    // EncodeTime(1, 30, 0, 0), and SetPickerValue undoes it with DecodeTime.
    const QTime t = DTClock->time();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

void TimeSpanEditor::SetPickerValue(DateTime timeOfDay)
{
    const DateTimeParts p = DecodeTime(timeOfDay);
    DTClock->setTime(QTime(p.hour, p.minute, p.second, p.millisecond));
}

void TimeSpanEditor::PrepareAddSpan(const QString& caption, DateTime span)
{
    EnsureBuilt();
    DTClock->setDisplayFormat(PickerTimeFormat(context_.Format()));
    PrepareAddCommon(caption);
    SetPickerValue(span);
}

void TimeSpanEditor::PrepareEditSpan(const QString& caption, int row)
{
    EnsureBuilt();
    DTClock->setDisplayFormat(PickerTimeFormat(context_.Format()));
    PrepareEditCommon(caption, row);
    // TriggerValue holds the span as TimeText in the regional format, as WriteSpanClock writes it,
    // and is parsed back with that format.
    SetPickerValue(StrToTime(context_.table->Cell(TriggerValue, row), context_.Format()));
    FinishEdit(row);
}

void TimeSpanEditor::WriteSpanClock(const char* occurrence, std::string_view kind, bool stampSetMoment)
{
    const std::optional<int> target = RowToWrite();
    // No row means the edited clock is gone; the dialog closes without writing anything.
    if (!target) {
        reject();
        return;
    }
    const int row = *target;
    ScheduleTable& table = *context_.table;
    const RegionalFormat format = context_.Format();
    // The same span text goes into both Schedule and TriggerValue.
    const std::string span = TimeText(PickerValue(), format);
    WriteLeadingCells(row, occurrence);
    table.SetCell(Schedule, row, span);
    WriteMiddleCells(row, kind);
    table.SetCell(TriggerValue, row, span);
    if (stampSetMoment)
        table.SetCell(Days, row, DateTimeText(context_.Now(), format));
    table.SetCell(WarnedFlag, row, "0");
    // The table is saved before accept, so the dialog closes only after Save has returned.
    context_.Save();
    accept();
}

} // namespace quorvane
