#pragma once

class QDialog;
class TFClock;
class TFCounter;
class TFIdleTime;
class TFBattery;

namespace quorvane {

class ScheduleTable;

// The four clock editors, as created at start-up.
struct ClockEditors {
    TFClock* clock = nullptr;
    TFCounter* counter = nullptr;
    TFIdleTime* idleTime = nullptr;
    TFBattery* battery = nullptr;
};

// Fills the editor of the row's kind to rewrite that row and returns it,
// not yet opened; nullptr for a row of no known kind, the blank row
// included. Throws ConversionError from the row's cells, opening nothing.
QDialog* PrepareEditorForRow(const ScheduleTable& table, int row, const ClockEditors& editors);

// Double-click on the grid and Edit...: opens at most one editor, modally,
// for the selected row. False when the row has no editor.
bool OpenEditorForSelectedRow(const ScheduleTable& table, const ClockEditors& editors);

// The Add commands: prepare the editor for adding and open it modally.
void AddSpecificTimeClock(TFClock& editor);
void AddCounterClock(TFCounter& editor);
void AddIdleTimeClock(TFIdleTime& editor);
void AddBatteryClock(TFBattery& editor);

} // namespace quorvane
