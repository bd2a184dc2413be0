#pragma once

#include "ui/clock_editor_base.h"

// Adds or edits a counter: a span that counts down by one second per second.
class TFCounter : public quorvane::TimeSpanEditor {
public:
    TFCounter(quorvane::AppContext& context, quorvane::ImageSource images, QWidget* parent = nullptr);

    // Fill the controls; the caller then opens the dialog with exec().
    // PrepareEdit throws ConversionError for a flag or span that does not
    // convert; the controls set before then keep their new values.
    void PrepareAdd();
    void PrepareEdit(int row);

    void BitBtn1Click();

    QLabel* Label2 = nullptr;

protected:
    void BuildControls() override;
};
