#pragma once

#include <cstdint>

#include <QDialog>

#include "platform/contract/date_time.h"
#include "ui/editor_controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace quorvane {

struct AppContext;

// Where the controls of a counter, idle-time or battery editor stand.
struct SimpleEditorLayout {
    int clientWidth;
    int clientHeight;
    int groupWidth;
    int commentWidth;
    int operationX;
    int operationWidth;
    int okX;
    int cancelX;
    const char* commentLabelName;
    const char* valueLabel;
    int valueLabelWidth; // up to the value control
};

// What the counter, idle-time and battery editors share: comment, Active,
// operation, the value label, OK and Cancel. Each adds its value control.
class SimpleClockEditor : public QDialog {
public:
    // 1: OK adds a clock; 0: OK rewrites the clock opened for editing.
    std::uint8_t AddNew = 1;

    // Builds the controls unless they are built. The program builds them
    // when the editor is first prepared or shown, not at start-up; the
    // controls below are null until then.
    void EnsureBuilt();
    void setVisible(bool visible) override;

    void CEnabledClick();

    ShadedPanel* AdvSmoothPanel1 = nullptr;
    QLabel* CommentLabel = nullptr;
    QLineEdit* EComment = nullptr;
    QGroupBox* AdvGroupBox1 = nullptr;
    QCheckBox* CEnabled = nullptr;
    QLabel* LOperation = nullptr;
    OperationComboBox* COperation = nullptr;
    QLabel* LDateTime = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    SimpleClockEditor(AppContext& context, ImageSource images, const SimpleEditorLayout& layout, QWidget* parent);

    // Each kind adds its own controls after those of the kind it builds on.
    virtual void BuildControls();
    const SimpleEditorLayout& Layout() const { return layout_; }

    // Steps 1 to 5 of adding, and 1 to 4 of editing (which throws
    // ConversionError for an Active flag that is no boolean text).
    void PrepareAddCommon(const QString& caption);
    void PrepareEditCommon(const QString& caption, int row);
    // Remembers the edited clock; the last step of editing.
    void FinishEdit(int row);
    // The row that OK writes, or none when the edited clock is gone.
    std::optional<int> RowToWrite();
    // Checked before the input: a clock that is gone needs none. Closes the
    // editor when it is gone.
    bool StillThere();
    // Cells 0, 1, 3 and 4 to 7, in their order around the kind's own cells.
    void WriteLeadingCells(int row, const char* occurrence);
    void WriteMiddleCells(int row, std::string_view kindCode);
    bool HibernateAvailable();

    // Joins the value control into the enabling and the focus order.
    void SetValueControl(QWidget* control);

    void showEvent(QShowEvent* event) override;

    AppContext& context_;

private:
    SimpleEditorLayout layout_;
    ImageSource images_;
    bool built_ = false;
    EditTarget target_;
    QWidget* value_ = nullptr;
};

// A counter or idle-time editor: the value is a time of day.
class TimeSpanEditor : public SimpleClockEditor {
public:
    QTimeEdit* DTClock = nullptr;

    DateTime PickerValue() const;
    void SetPickerValue(DateTime timeOfDay);

protected:
    TimeSpanEditor(AppContext& context, ImageSource images, const SimpleEditorLayout& layout, QWidget* parent);
    void BuildControls() override;

    void PrepareAddSpan(const QString& caption, DateTime span);
    void PrepareEditSpan(const QString& caption, int row);
    // OK after the checks: writes the span clock's row, saves and closes.
    // A counter also records the moment it was set.
    void WriteSpanClock(const char* occurrence, std::string_view kind, bool stampSetMoment);
};

} // namespace quorvane
