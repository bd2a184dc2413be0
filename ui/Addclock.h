#pragma once

#include <cstdint>

#include <QDialog>

#include "platform/contract/date_time.h"
#include "ui/editor_controls.h"

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {
struct AppContext;
}

// Adds or edits a specific-time clock: once at a date and time, or daily at
// a time of day on chosen weekdays. OK writes the clock and saves the table.
class TFClock : public QDialog {
public:
    TFClock(quorvane::AppContext& context, quorvane::ImageSource images, QWidget* parent = nullptr);

    // 1: OK adds a clock; 0: OK rewrites the clock opened for editing.
    std::uint8_t AddNew = 1;

    // Fill the controls for adding, or from a row of the table for editing;
    // the caller then opens the dialog with exec(). PrepareEdit throws
    // ConversionError for a flag or a time that does not convert; the
    // controls set before then keep their new values.
    void PrepareAdd();
    void PrepareEdit(int row);

    // Builds the controls unless they are built. The program builds them
    // when the editor is first prepared or shown, not at start-up; the
    // controls below are null until then.
    void EnsureBuilt();

    // Handlers.
    void CEnabledClick();
    void COccurrenceChange();
    void Button1Click();
    void BitBtn2Click();

    quorvane::DateTime PickerValue() const;
    void SetPickerValue(quorvane::DateTime value);

    quorvane::ShadedPanel* AdvSmoothPanel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EComment = nullptr;
    QGroupBox* AdvGroupBox1 = nullptr;
    QCheckBox* CEnabled = nullptr;
    QLabel* LOperation = nullptr;
    quorvane::OperationComboBox* COperation = nullptr;
    QLabel* LOccurrence = nullptr;
    QComboBox* COccurrence = nullptr;
    QLabel* LDateTime = nullptr;
    QDateTimeEdit* DTClock = nullptr;
    QLabel* LDaysInWeek = nullptr;
    quorvane::CheckListEdit* CheckDays = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetPicker(const QDateTime& value);

    quorvane::AppContext& context_;
    quorvane::ImageSource images_;
    bool built_ = false;
    quorvane::EditTarget target_;
};
