/*
 * Runs the Options dialog, with one check box for starting at logon and one for the five-minute
 * warning. The constructor reads both options and sets up the fixed-size window, but makes no
 * controls. The first setVisible(true) calls EnsureBuilt, which creates the group box, the check
 * boxes and the OK and Cancel buttons, and then sets the boxes from the values read at
 * construction. BitBtn1Click writes both boxes back through WriteOptions and then accepts. Cancel
 * rejects without writing.
 */
#include "ui/Options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "storage/settings.h"
#include "ui/editor_controls.h"
#include "ui/shaded_panel.h"
#include "ui/system_texts.h"

using namespace quorvane;

namespace {

// The client area in pixels; the group box and the buttons are placed from these values.
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 118;
constexpr int kBoxIndent = 10;

} // namespace

TFOptions::TFOptions(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context),
      // At creation, so that a setting that cannot be read ends the start.
      readAtCreation_(ReadOptions(*context_.platform->settings, *context_.platform->startAtLogon))
{
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    // The editors' window, font and panel, at this dialog's fixed size.
    panel_ = SetUpEditorWindow(*this, kClientWidth, kClientHeight);
}

void TFOptions::setVisible(bool visible)
{
    // Building comes before the base call, so the controls exist by the time the dialog appears.
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void TFOptions::EnsureBuilt()
{
    if (built_)
        return;
    // Set first, so every later call returns at once and the controls are made only once.
    built_ = true;
    ShadedPanel* AdvSmoothPanel1 = panel_;

    AdvGroupBox1 = new QGroupBox(QStringLiteral("Startup && warnings"), AdvSmoothPanel1);
    AdvGroupBox1->setGeometry(8, 4, kClientWidth - 16, 78);
    // The group box is 300 - 16 = 284 wide, so each check box may be up to 284 - 2 * 10 = 264
    // wide.
    const int boxWidth = AdvGroupBox1->width() - 2 * kBoxIndent;
    CStartWithWin = new QCheckBox(QString::fromUtf8(texts::StartAtLogonCaption), AdvGroupBox1);
    CStartWithWin->setToolTip(QString::fromUtf8(texts::StartAtLogonHint));
    CStartWithWin->move(kBoxIndent, 24);
    FitTextWidth(*CStartWithWin, boxWidth);
    CWarn = new QCheckBox(QStringLiteral("Warn me 5 mins before executing any operation"), AdvGroupBox1);
    CWarn->setToolTip(QStringLiteral(
        "You will get warning message 5 mins before executing operation or if battery clock is under 20%."));
    CWarn->move(kBoxIndent, 48);
    FitTextWidth(*CWarn, boxWidth);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), AdvSmoothPanel1);
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    // Both buttons are 75 wide and leave an 8-pixel right margin and a 6-pixel gap: OK starts at
    // 300 - 8 - 75 - 6 - 75 = 136 and Cancel at 217.
    BitBtn1->setGeometry(kClientWidth - 8 - 75 - 6 - 75, 88, 75, 25);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), AdvSmoothPanel1);
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(kClientWidth - 8 - 75, 88, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TFOptions::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject); // Escape too

    // The boxes show the state read at construction, not the settings at the time of showing.
    CStartWithWin->setChecked(readAtCreation_.startWithWindows);
    CWarn->setChecked(readAtCreation_.warn);
}

void TFOptions::BitBtn1Click()
{
    OptionsState state;
    state.startWithWindows = CStartWithWin->isChecked();
    state.warn = CWarn->isChecked();
    // A failed write escapes to the exception report; the dialog stays open.
    WriteOptions(state, *context_.platform->settings, *context_.platform->startAtLogon, context_.executablePath);
    accept();
}
