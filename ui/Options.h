#pragma once

#include <QDialog>

#include "storage/settings.h"
#include "ui/app_context.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
namespace quorvane {
class ShadedPanel;
}

// The Options dialog: start at logon and the five-minute warning. The boxes
// are read from the settings once, when the dialog is created; OK writes
// both, Cancel writes nothing.
class TFOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFOptions(quorvane::AppContext& context, QWidget* parent = nullptr);

    // Builds the controls, with the state read at creation, unless they are
    // built. The program builds them when the dialog is first shown, not at
    // start-up; the controls below are null until then.
    void EnsureBuilt();
    void setVisible(bool visible) override;

    QGroupBox* AdvGroupBox1 = nullptr;
    QCheckBox* CStartWithWin = nullptr;
    QCheckBox* CWarn = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel

public slots:
    void BitBtn1Click();

private:
    quorvane::AppContext& context_;
    quorvane::OptionsState readAtCreation_;
    quorvane::ShadedPanel* panel_ = nullptr;
    bool built_ = false;
};
