/*
 * Checks that CellValueCache answers exactly as converting a cell's text afresh would, across
 * changes of format, text and time-or-date-time reading. It checks that cached values follow their
 * rows as rows are removed and added. It also checks that the time text a counter writes reads
 * back as the same value in several regional formats.
 */
#include "core/cell_value_cache.h"

#include <gtest/gtest.h>

#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

const RegionalFormat kIso{"yyyy-MM-dd", "HH:mm:ss", "AM", "PM"};
const RegionalFormat kUs{"M/d/yyyy", "h:mm:ss tt", "AM", "PM"};

// The reference answer: converts the text directly and records either the value or the
// ConversionError message, so each field of a cached answer can be compared.
CellValue Fresh(const std::string& text, bool asTime, const RegionalFormat& format)
{
    CellValue v;
    try {
        v.value = asTime ? StrToTime(text, format) : StrToDateTime(text, format);
        v.ok = true;
    } catch (const ConversionError& e) {
        v.error = e.what();
    }
    return v;
}

TEST(CellValueCache, AnswersAsConvertingTheCellAfresh)
{
    ScheduleTable table;
    table.AppendBlankRow();
    CellValueCache cache;
    // Steps repeat a text, change only the format, or change only whether it is read as a time, so
    // an answer kept past a change for row 1 shows up as a mismatch.
    const struct {
        const RegionalFormat* format;
        const char* text;
        bool asTime;
    } steps[] = {
        {&kIso, "2026-12-14 10:00:00", false},
        {&kIso, "2026-12-14 10:00:00", false},
        {&kIso, "10:00:00", true},
        {&kIso, "10:00:00", false},
        {&kIso, "noon", true},
        {&kIso, "noon", true},
        {&kUs, "10:00:00", true},
        {&kUs, "1:00:00 PM", true},
        {&kIso, "1:00:00 PM", true},
        {&kUs, "12/14/2026 1:00:00 PM", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        table.SetCell(TriggerValue, 1, s.text);
        // Row 2 holds the same time in every step, so an entry for row 1 answering for row 2 would
        // fail the last check.
        table.SetCell(TriggerValue, 2, "23:59:59");
        cache.UseFormat(*s.format);
        const CellValue& got = s.asTime ? cache.TimeOf(table, 1) : cache.DateTimeOf(table, 1);
        const CellValue expected = Fresh(s.text, s.asTime, *s.format);
        EXPECT_EQ(got.ok, expected.ok);
        EXPECT_EQ(got.value, expected.value);
        EXPECT_EQ(got.error, expected.error);
        EXPECT_EQ(cache.TimeOf(table, 2).value, Fresh("23:59:59", true, *s.format).value) << "rows apart";
    }
    // The second text is compared with ScheduleTable::PlainText itself, so the cache must drop its
    // earlier answer once the cell changes.
    table.SetCell(Occurrence, 1, "Once<P align=\"center\"></P>");
    EXPECT_EQ(cache.PlainOccurrence(table, 1), "Once");
    table.SetCell(Occurrence, 1, "Daily<BR>");
    EXPECT_EQ(cache.PlainOccurrence(table, 1), ScheduleTable::PlainText("Daily<BR>"));
}

TEST(CellValueCache, ValuesStayWithTheirRowsWhenRowsGoAndCome)
{
    ScheduleTable table;
    CellValueCache cache;
    cache.UseFormat(kIso);
    const auto add = [&](const char* text) {
        const int row = table.RowToWrite(true);
        table.SetCell(Occurrence, row, "Count timer");
        table.SetCell(TriggerValue, row, text);
    };
    add("01:00:00");
    add("02:00:00");
    add("03:00:00");
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cache.TimeOf(table, row).value, EncodeTime(row, 0, 0, 0));
    // Removing row 1 moves the others up: row 1 now holds 02:00 and the next add lands at row 3,
    // so row r reads r+1 hours.
    table.RemoveClockRow(1);
    add("04:00:00");
    // The second pass repeats the check after Prune, which must keep every entry still tied to a
    // row.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(cache.TimeOf(table, row).value, EncodeTime(row + 1, 0, 0, 0)) << row;
        cache.Prune(table);
    }
    // Removing row 2 and then row 1 leaves only the 04:00 clock, now in row 1.
    table.RemoveClockRow(2);
    table.RemoveClockRow(1);
    cache.Prune(table); // three entries for two rows
    EXPECT_EQ(cache.TimeOf(table, 1).value, EncodeTime(4, 0, 0, 0));
}

// A counter tells the cache the value of the text it writes; that must be
// what the text reads back as, in every format, at every remaining time.
TEST(CellValueCache, CounterTextsReadBackAsTheirValues)
{
    const RegionalFormat formats[] = {kIso, kUs, {"d.M.yyyy", "H:mm:ss", "", ""}, {"x", "h:mm tt", "vorm.", "nachm."}};
    for (const RegionalFormat& format : formats)
        for (std::int64_t ms = 0; ms < kMillisecondsPerDay; ms += 7'000) {
            const DateTime value = FromMilliseconds(ms);
            ASSERT_EQ(StrToTime(TimeText(value, format), format), value) << format.longTime << " " << ms;
        }
}

} // namespace
} // namespace quorvane
