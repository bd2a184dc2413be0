#include "ui/edit_dispatch.h"

#include "core/clock_kind.h"
#include "core/schedule_table.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"

namespace quorvane {

namespace {

template <typename Editor> QDialog* Prepare(Editor* editor, int row)
{
    if (!editor)
        return nullptr;
    editor->PrepareEdit(row);
    return editor;
}

// Each kind has one editor, for adding and editing. A StatusNotifier
// panel's menu is not blocked by an open one: asked again, it comes forward
// as the user left it rather than starting over.
bool BroughtForward(QDialog& editor)
{
    if (!editor.isVisible())
        return false;
    editor.raise();
    editor.activateWindow();
    return true;
}

template <typename Editor> void Add(Editor& editor)
{
    if (BroughtForward(editor))
        return;
    editor.PrepareAdd();
    editor.exec();
}

} // namespace

QDialog* PrepareEditorForRow(const ScheduleTable& table, int row, const ClockEditors& editors)
{
    const std::string& kind = table.Cell(KindCode, row);
    if (kind == ClockKind::SpecificTime)
        return Prepare(editors.clock, row);
    if (kind == ClockKind::IdleTime)
        return Prepare(editors.idleTime, row);
    if (kind == ClockKind::BatteryPercentage)
        return Prepare(editors.battery, row);
    if (kind == ClockKind::Counter)
        return Prepare(editors.counter, row);
    return nullptr;
}

bool OpenEditorForSelectedRow(const ScheduleTable& table, const ClockEditors& editors)
{
    QDialog* editor = PrepareEditorForRow(table, table.SelectedRow(), editors);
    if (!editor)
        return false;
    editor->exec();
    return true;
}

void AddSpecificTimeClock(TFClock& editor) { Add(editor); }

void AddCounterClock(TFCounter& editor) { Add(editor); }

void AddIdleTimeClock(TFIdleTime& editor) { Add(editor); }

void AddBatteryClock(TFBattery& editor) { Add(editor); }

} // namespace quorvane
