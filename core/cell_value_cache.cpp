/*
 * Converts trigger, occurrence and days texts to values once per row and keeps each result beside
 * the text it came from, in entries_, a vector sorted by row id. EntryOf's inline checks of the
 * last and next entry answer most lookups. FindEntry looks two to four places ahead, then
 * binary-searches, and inserts an empty entry when the id is missing. The header's inline readers
 * compare the stored text with the cell and call a Convert function only when they differ. Cached
 * values depend on format_, so UseFormat must come before reads whenever the format may have
 * changed.
 */
#include "core/cell_value_cache.h"

#include <algorithm>

#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/text_conversion.h"
#include "platform/contract/app_error.h"

namespace quorvane {

// IsoWeekday counts Monday as 1, so bit IsoWeekday - 1 is tested: a Wednesday (3) tests bit 2, and
// a mask of 0b0000101 (Monday, Wednesday) lists it.
bool ListsWeekday(std::uint8_t weekdays, DateTime day) { return (weekdays >> (IsoWeekday(day) - 1) & 1u) != 0; }

void CellValueCache::UseFormat(const RegionalFormat& format)
{
    // Each cached value was parsed with the old format, so any difference in the format drops
    // every entry.
    if (format == format_)
        return;
    format_ = format;
    entries_.clear();
}

CellValueCache::Entry& CellValueCache::FindEntry(RowId id)
{
    // The tooltip's walk passes the entries of idle clocks too.
    for (std::size_t at = last_ + 2; at < entries_.size() && at <= last_ + 4; ++at)
        if (entries_[at].first == id) {
            last_ = at;
            return entries_[at].second;
        }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const auto& entry, RowId value) { return entry.first < value; });
    // A missing id gets a default Entry at its sorted place, which keeps the order that
    // lower_bound relies on; the insert shifts later entries, so references returned earlier are
    // no longer valid.
    if (it == entries_.end() || it->first != id)
        it = entries_.insert(it, {id, Entry{}});
    last_ = static_cast<std::size_t>(it - entries_.begin());
    return it->second;
}

const CellValue& CellValueCache::ConvertTrigger(Entry& entry, const std::string& text, As as)
{
    entry.triggerText = text;
    entry.as = as;
    // Clearing the old result first means a failed parse leaves ok false and value 0, with only
    // the error filled in.
    entry.trigger = {};
    try {
        entry.trigger.value = as == As::DateTime ? StrToDateTime(text, format_) : StrToTime(text, format_);
        entry.trigger.ok = true;
    } catch (const ConversionError& e) {
        entry.trigger.error = e.what();
    }
    return entry.trigger;
}

const std::string& CellValueCache::ConvertOccurrence(Entry& entry, const std::string& text)
{
    entry.occurrenceText = text;
    entry.plainOccurrence = ScheduleTable::PlainText(text);
    entry.occurrenceKnown = true;
    return entry.plainOccurrence;
}

std::uint8_t CellValueCache::ConvertDays(Entry& entry, const std::string& text)
{
    entry.daysText = text;
    entry.weekdays = WeekdaysNamedIn(text);
    entry.weekdaysKnown = true;
    return entry.weekdays;
}

void CellValueCache::Expect(const ScheduleTable& table, int row, const std::string& text, DateTime value)
{
    Entry& entry = EntryOf(table, row);
    entry.triggerText = text;
    entry.as = As::Time;
    // The entry is stored as a Time, so a later TimeOf on the same text matches without parsing.
    entry.trigger = {true, value, {}};
}

void CellValueCache::Prune(const ScheduleTable& table)
{
    // The walk is skipped while there are no more entries than rows.
    if (entries_.size() <= static_cast<std::size_t>(table.RowCount()))
        return;
    // Both in the order of the ids: one walk keeps the rows still there.
    std::size_t kept = 0;
    int row = 0;
    for (auto& entry : entries_) {
        // Ids and entries are both ascending, so the row index only moves forward: rows with ids
        // 1, 3, 4 and entries 1, 2, 4 keep 1 and 4.
        while (row < table.RowCount() && table.IdOfRow(row) < entry.first)
            ++row;
        if (row < table.RowCount() && table.IdOfRow(row) == entry.first)
            entries_[kept++] = std::move(entry);
    }
    // Kept entries were moved to the front, so the tail holds only leftovers.
    entries_.resize(kept);
}

} // namespace quorvane
