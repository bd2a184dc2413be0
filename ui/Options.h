#pragma once

#include <QDialog>

#include "ui/app_context.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

// The Options dialog: start at logon and the five-minute warning. The boxes
// are read from the settings once, when the dialog is created; OK writes
// both, Cancel writes nothing.
class TFOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFOptions(quorvane::AppContext& context, QWidget* parent = nullptr);

    QGroupBox* AdvGroupBox1 = nullptr;
    QCheckBox* CStartWithWin = nullptr;
    QCheckBox* CWarn = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel

public slots:
    void BitBtn1Click();

private:
    quorvane::AppContext& context_;
};
