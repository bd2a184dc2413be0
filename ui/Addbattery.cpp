#include "ui/Addbattery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/clock_command.h"
#include "core/clock_kind.h"
#include "ui/app_context.h"
#include "ui/window_title.h"

using namespace quorvane;

namespace {

const QString kAddCaption = QStringLiteral("Add clock - battery percentage");
const QString kEditCaption = QStringLiteral("Edit clock - battery percentage");

const SimpleEditorLayout kLayout{245, 165, 221, 153, 76, 133, 44, 126, "Label1", "Battery percentage (%):", 125};

} // namespace

TFBattery::TFBattery(AppContext& context, ImageSource images, QWidget* parent)
    : SimpleClockEditor(context, std::move(images), kLayout, parent)
{
    setObjectName(QStringLiteral("FBattery"));
    setWindowTitle(kAddCaption);
}

void TFBattery::BuildControls()
{
    SimpleClockEditor::BuildControls();
    Label1 = CommentLabel;
    EPercentage = new PercentageSpinBox(AdvSmoothPanel1);
    EPercentage->setObjectName(QStringLiteral("EPercentage"));
    EPercentage->setGeometry(152, 99, 69, 22);
    SetValueControl(EPercentage);

    setTabOrder(CEnabled, COperation);
    setTabOrder(COperation, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, EComment);
    setTabOrder(EComment, EPercentage);
    // The longest caption of the editors.
    WidenForCaptions(*this, *AdvSmoothPanel1, {kAddCaption, kEditCaption});

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TFBattery::PrepareAdd()
{
    PrepareAddCommon(kAddCaption);
    EPercentage->setValue(10);
    EPercentage->SetText(QStringLiteral("10"));
}

void TFBattery::PrepareEdit(int row)
{
    PrepareEditCommon(kEditCaption, row);
    // As the cell holds it; OK brings it into the range.
    EPercentage->SetText(QString::fromStdString(context_.table->Cell(TriggerValue, row)));
    FinishEdit(row);
}

void TFBattery::BitBtn1Click()
{
    if (!StillThere() || !HibernateAvailable())
        return;
    // An empty field, or a row's text that is no number, has no nearer bound
    // to be corrected to: it is refused, not written as 1%.
    bool number = false;
    EPercentage->Text().trimmed().toInt(&number);
    if (!number) {
        context_.boxes->Show(kBatteryPercentRangeText, "Battery percentage", MessageIcon::Error, MessageButtons::Ok);
        EPercentage->setFocus();
        return;
    }
    // Enter presses OK while a typed value may still stand outside the
    // range; the scheduler needs a whole number from 1 to 99.
    EPercentage->Normalize();

    const std::optional<int> target = RowToWrite();
    if (!target) {
        reject();
        return;
    }
    const int row = *target;
    ScheduleTable& table = *context_.table;
    WriteLeadingCells(row, "Battery percentage");
    table.SetCell(Schedule, row, "When power is at " + EPercentage->Text().toStdString() + "%");
    WriteMiddleCells(row, ClockKind::BatteryPercentage);
    table.SetCell(TriggerValue, row, EPercentage->Text().toStdString());
    table.SetCell(WarnedFlag, row, "0");
    context_.Save();
    accept();
}
