#include "core/cell_value_cache.h"

#include "core/date_time_text.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

bool SameFormat(const RegionalFormat& a, const RegionalFormat& b)
{
    return a.shortDate == b.shortDate && a.longTime == b.longTime && a.amDesignator == b.amDesignator &&
           a.pmDesignator == b.pmDesignator;
}

} // namespace

void CellValueCache::UseFormat(const RegionalFormat& format)
{
    if (SameFormat(format, format_))
        return;
    format_ = format;
    entries_.clear();
}

const CellValue& CellValueCache::DateTimeOf(const ScheduleTable& table, int row)
{
    return Trigger(table, row, As::DateTime);
}

const CellValue& CellValueCache::TimeOf(const ScheduleTable& table, int row) { return Trigger(table, row, As::Time); }

const CellValue& CellValueCache::Trigger(const ScheduleTable& table, int row, As as)
{
    Entry& entry = entries_[table.IdOfRow(row)];
    const std::string& text = table.Cell(TriggerValue, row);
    if (entry.as == as && entry.triggerText == text)
        return entry.trigger;
    entry.triggerText = text;
    entry.as = as;
    entry.trigger = {};
    try {
        entry.trigger.value = as == As::DateTime ? StrToDateTime(text, format_) : StrToTime(text, format_);
        entry.trigger.ok = true;
    } catch (const ConversionError& e) {
        entry.trigger.error = e.what();
    }
    return entry.trigger;
}

const std::string& CellValueCache::PlainOccurrence(const ScheduleTable& table, int row)
{
    Entry& entry = entries_[table.IdOfRow(row)];
    const std::string& text = table.Cell(Occurrence, row);
    if (!entry.occurrenceKnown || entry.occurrenceText != text) {
        entry.occurrenceText = text;
        entry.plainOccurrence = ScheduleTable::PlainText(text);
        entry.occurrenceKnown = true;
    }
    return entry.plainOccurrence;
}

void CellValueCache::Expect(const ScheduleTable& table, int row, const std::string& text, DateTime value)
{
    Entry& entry = entries_[table.IdOfRow(row)];
    entry.triggerText = text;
    entry.as = As::Time;
    entry.trigger = {true, value, {}};
}

void CellValueCache::Prune(const ScheduleTable& table)
{
    if (entries_.size() <= static_cast<std::size_t>(table.RowCount()))
        return;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = table.RowOfId(it->first) ? std::next(it) : entries_.erase(it);
}

} // namespace quorvane
