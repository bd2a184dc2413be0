/*
 * Idle-time editor dialog built on TimeSpanEditor, which lays out the controls from kLayout, fills
 * them for adding or editing, and writes the clock. This file adds the ten-minute default, the
 * dialog titles and the OK check. BuildControls wires BitBtn1 to BitBtn1Click, which refuses a
 * span under five minutes before WriteSpanClock stores it as an IdleTime clock.
 */
#include "ui/Addidle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimeEdit>

#include "core/clock_kind.h"
#include "core/date_time_values.h"
#include "ui/app_context.h"

using namespace quorvane;

namespace {

const SimpleEditorLayout kLayout{254, 166, 229, 161, 96, 117, 48, 130, "Label2", "Idle time:", 81};

} // namespace

TFIdleTime::TFIdleTime(AppContext& context, ImageSource images, QWidget* parent)
    : TimeSpanEditor(context, std::move(images), kLayout, parent)
{
    setObjectName(QStringLiteral("FIdleTime"));
    setWindowTitle(QStringLiteral("Add clock - idle time"));
}

void TFIdleTime::BuildControls()
{
    TimeSpanEditor::BuildControls();
    Label2 = CommentLabel;
    SetPickerValue(EncodeTime(0, 10, 0, 0));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TFIdleTime::PrepareAdd() { PrepareAddSpan(QStringLiteral("Add clock - idle time"), EncodeTime(0, 10, 0, 0)); }

void TFIdleTime::PrepareEdit(int row) { PrepareEditSpan(QStringLiteral("Edit clock - idle time"), row); }

void TFIdleTime::BitBtn1Click()
{
    if (!StillThere() || !HibernateAvailable() || !PickerInputComplete(*DTClock, *context_.boxes))
        return;
    const DateTimeParts span = DecodeTime(PickerValue());
    // Seconds are not compared, so the span must reach a whole five minutes: 0:04:59 warns and
    // returns focus to the picker, while 0:05:00 or 1:00:00 passes.
    if (span.hour == 0 && span.minute < 5) {
        context_.boxes->Show("Minimum idle time is 5 min!", "Minimum idle time", MessageIcon::Warning,
                             MessageButtons::Ok);
        DTClock->setFocus();
        return;
    }

    WriteSpanClock("Idle time", ClockKind::IdleTime, false);
}
