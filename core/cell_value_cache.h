#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/schedule_table.h"
#include "platform/contract/date_time.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// A cell's text read as a value, or why it cannot be.
struct CellValue {
    bool ok = false;
    DateTime value = 0;
    std::string error; // the conversion's message when not ok
};

// Whether the weekday of `day` is among `weekdays` (bit 0 Monday).
bool ListsWeekday(std::uint8_t weekdays, DateTime day);

// The values of the cells that the tick and the tray's tooltip read every
// second, kept per row and keyed by the cell's text and the regional format,
// so that a text is converted once. Every answer equals converting the
// cell afresh; the conversion's error is kept instead of thrown. An answer
// is valid until the next call.
class CellValueCache {
public:
    // Forgets everything when the format differs from the one in use.
    void UseFormat(const RegionalFormat& format);

    // TriggerValue read as a date and time, or as a time of day.
    const CellValue& DateTimeOf(const ScheduleTable& table, int row) { return Trigger(table, row, As::DateTime); }
    const CellValue& TimeOf(const ScheduleTable& table, int row) { return Trigger(table, row, As::Time); }
    // Occurrence without its markup.
    const std::string& PlainOccurrence(const ScheduleTable& table, int row)
    {
        Entry& entry = EntryOf(table, row);
        const std::string& text = table.Cell(Occurrence, row);
        if (entry.occurrenceKnown && entry.occurrenceText == text)
            return entry.plainOccurrence;
        return ConvertOccurrence(entry, text);
    }
    // The weekdays that the Days cell names, found as a case-blind search
    // for each name: bit 0 Monday to bit 6 Sunday.
    std::uint8_t WeekdaysOf(const ScheduleTable& table, int row)
    {
        Entry& entry = EntryOf(table, row);
        const std::string& text = table.Cell(Days, row);
        if (entry.weekdaysKnown && entry.daysText == text)
            return entry.weekdays;
        return ConvertDays(entry, text);
    }

    // Tells the cache the value of a text it is about to find in the row's
    // TriggerValue (a counter's new remaining time), so it is not parsed.
    void Expect(const ScheduleTable& table, int row, const std::string& text, DateTime value);

    // Drops the entries of rows that are gone.
    void Prune(const ScheduleTable& table);

private:
    enum class As : std::uint8_t { None, DateTime, Time };
    struct Entry {
        std::string triggerText;
        As as = As::None;
        CellValue trigger;
        std::string occurrenceText;
        std::string plainOccurrence;
        bool occurrenceKnown = false;
        bool weekdaysKnown = false;
        std::uint8_t weekdays = 0;
        std::string daysText;
    };

    // What the tick asks for every second is answered here; conversions,
    // and entries not found at once, are the out-of-line functions' work.
    const CellValue& Trigger(const ScheduleTable& table, int row, As as)
    {
        Entry& entry = EntryOf(table, row);
        const std::string& text = table.Cell(TriggerValue, row);
        if (entry.as == as && entry.triggerText == text)
            return entry.trigger;
        return ConvertTrigger(entry, text, as);
    }
    // A walk asks for each row several times, then for a later one, passing
    // rows that have no entry (battery clocks, blank rows): the entry is
    // the last one found or the next.
    Entry& EntryOf(const ScheduleTable& table, int row)
    {
        const RowId id = table.IdOfRow(row);
        if (last_ < entries_.size() && entries_[last_].first == id)
            return entries_[last_].second;
        if (last_ + 1 < entries_.size() && entries_[last_ + 1].first == id)
            return entries_[++last_].second;
        return FindEntry(id);
    }
    Entry& FindEntry(RowId id);
    const CellValue& ConvertTrigger(Entry& entry, const std::string& text, As as);
    const std::string& ConvertOccurrence(Entry& entry, const std::string& text);
    std::uint8_t ConvertDays(Entry& entry, const std::string& text);

    RegionalFormat format_;
    // In the order of the ids, which is the rows' order.
    std::vector<std::pair<RowId, Entry>> entries_;
    std::size_t last_ = 0; // the index of the entry last found
};

} // namespace quorvane
