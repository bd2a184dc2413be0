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
    const CellValue& DateTimeOf(const ScheduleTable& table, int row);
    const CellValue& TimeOf(const ScheduleTable& table, int row);
    // Occurrence without its markup.
    const std::string& PlainOccurrence(const ScheduleTable& table, int row);
    // The weekdays that the Days cell names, found as a case-blind search
    // for each name: bit 0 Monday to bit 6 Sunday.
    std::uint8_t WeekdaysOf(const ScheduleTable& table, int row);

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

    const CellValue& Trigger(const ScheduleTable& table, int row, As as);
    Entry& EntryOf(const ScheduleTable& table, int row);

    RegionalFormat format_;
    // In the order of the ids, which is the rows' order: a row's entry is
    // usually found at its own index.
    std::vector<std::pair<RowId, Entry>> entries_;
    std::ptrdiff_t shift_ = 0; // entry index minus row number, as last found
};

} // namespace quorvane
