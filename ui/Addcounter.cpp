/*
 * Counter editor dialog built on TimeSpanEditor. The base class lays out the controls from kLayout
 * and fills them for adding or editing, and writes the clock. This file adds the one-hour default,
 * the dialog titles and the OK check. BuildControls has to run before OK can work, since it wires
 * BitBtn1 to BitBtn1Click, which refuses a span under five seconds before WriteSpanClock stores it
 * as a Counter.
 */
#include "ui/Addcounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimeEdit>

#include "core/clock_kind.h"
#include "core/date_time_values.h"
#include "ui/app_context.h"

using namespace quorvane;

namespace {

const SimpleEditorLayout kLayout{246, 166, 221, 153, 91, 117, 45, 127, "Label2", "Count timer:", 76};

} // namespace

TFCounter::TFCounter(AppContext& context, ImageSource images, QWidget* parent)
    : TimeSpanEditor(context, std::move(images), kLayout, parent)
{
    setObjectName(QStringLiteral("FCounter"));
    setWindowTitle(QStringLiteral("Add clock - counter"));
}

void TFCounter::BuildControls()
{
    TimeSpanEditor::BuildControls();
    Label2 = CommentLabel;
    SetPickerValue(EncodeTime(1, 0, 0, 0));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TFCounter::PrepareAdd() { PrepareAddSpan(QStringLiteral("Add clock - counter"), EncodeTime(1, 0, 0, 0)); }

void TFCounter::PrepareEdit(int row) { PrepareEditSpan(QStringLiteral("Edit clock - counter"), row); }

void TFCounter::BitBtn1Click()
{
    if (!StillThere() || !HibernateAvailable() || !PickerInputComplete(*DTClock, *context_.boxes))
        return;
    const DateTimeParts span = DecodeTime(PickerValue());
    // Only hour, minute and second are tested: 0:00:04 warns and keeps the dialog open, while
    // 0:00:05 or 0:01:00 passes, since any nonzero hour or minute ends the test.
    if (span.hour == 0 && span.minute == 0 && span.second < 5) {
        context_.boxes->Show("Minimum counter time is 5 sec!", "Minimum counter time", MessageIcon::Warning,
                             MessageButtons::Ok);
        DTClock->setFocus();
        return;
    }

    WriteSpanClock("Count timer", ClockKind::Counter, true);
}
