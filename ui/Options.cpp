#include "ui/Options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "storage/settings.h"
#include "ui/image_list.h"
#include "ui/shaded_panel.h"
#include "ui/system_texts.h"

using namespace quorvane;

TFOptions::TFOptions(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      context_(context)
{
    setWindowTitle(QStringLiteral("Options"));
    setWindowIcon(ImageList::ApplicationIcon());
    setModal(true);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* AdvSmoothPanel1 = new ShadedPanel(Qt::white, QColor(0xe9, 0xec, 0xf0), Qt::Vertical, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(AdvSmoothPanel1);

    AdvGroupBox1 = new QGroupBox(QStringLiteral("Startup && warnings"), AdvSmoothPanel1);
    CStartWithWin = new QCheckBox(QString::fromUtf8(texts::StartAtLogonCaption), AdvGroupBox1);
    CStartWithWin->setToolTip(QString::fromUtf8(texts::StartAtLogonHint));
    CWarn = new QCheckBox(QStringLiteral("Warn me 5 mins before executing any operation"), AdvGroupBox1);
    CWarn->setToolTip(QStringLiteral(
        "You will get warning message 5 mins before executing operation or if battery clock is under 20%."));
    auto* boxes = new QVBoxLayout(AdvGroupBox1);
    boxes->setContentsMargins(8, 4, 8, 4);
    boxes->addWidget(CStartWithWin);
    boxes->addWidget(CWarn);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), AdvSmoothPanel1);
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), AdvSmoothPanel1);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFOptions::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject); // Escape too

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(AdvSmoothPanel1);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(AdvGroupBox1);
    layout->addLayout(buttons);
    // Wider only where the desktop's font needs it.
    setFixedSize(sizeHint().expandedTo(QSize(300, 118)));

    const OptionsState state = ReadOptions(*context_.platform->settings, *context_.platform->startAtLogon);
    CStartWithWin->setChecked(state.startWithWindows);
    CWarn->setChecked(state.warn);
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
