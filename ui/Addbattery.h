#pragma once

#include "ui/clock_editor_base.h"

// Adds or edits a battery clock: a level at or below which the operation runs.
class TFBattery : public quorvane::SimpleClockEditor {
public:
    TFBattery(quorvane::AppContext& context, quorvane::ImageSource images, QWidget* parent = nullptr);

    // Fill the controls; the caller then opens the dialog with exec().
    // PrepareEdit throws ConversionError for a flag that is no boolean text.
    void PrepareAdd();
    void PrepareEdit(int row);

    void BitBtn1Click();

    QLabel* Label1 = nullptr;
    quorvane::PercentageSpinBox* EPercentage = nullptr;

protected:
    void BuildControls() override;
};
