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

void AddSpecificTimeClock(TFClock& editor)
{
    editor.PrepareAdd();
    editor.exec();
}

void AddCounterClock(TFCounter& editor)
{
    editor.PrepareAdd();
    editor.exec();
}

void AddIdleTimeClock(TFIdleTime& editor)
{
    editor.PrepareAdd();
    editor.exec();
}

void AddBatteryClock(TFBattery& editor)
{
    editor.PrepareAdd();
    editor.exec();
}

} // namespace quorvane
