#pragma once

#include <QDialog>

#include "ui/app_context.h"

class QFocusFrame;
class QLabel;
class QPushButton;

// The About dialog: name, version, icon and the maker's four addresses,
// each handed to the desktop. Opening a link leaves the dialog open.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(quorvane::AppContext& context, QWidget* parent = nullptr);

    QLabel* Label10 = nullptr; // name and version
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;       // the home page link
    QPushButton* Button3 = nullptr; // Web page
    QPushButton* Button2 = nullptr; // Forum
    QPushButton* Button1 = nullptr; // Donate

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Label2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(const char* address);

    quorvane::AppContext& context_;
    QFocusFrame* linkFocus_ = nullptr;
};
