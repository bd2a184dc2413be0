/*
 * Checks the command-line clock commands. AddRequestedClock must refuse bad requests with the
 * editors' messages and leave the table untouched. It must report what it added and write the
 * eleven cells the editors write. ListClocks and RemoveClockNumber must report clocks as spans,
 * with control characters in cells turned harmless. A fixed now and format make every expected
 * text exact.
 */
#include <gtest/gtest.h>

#include "core/clock_command.h"
#include "core/clock_kind.h"
#include "core/date_time_values.h"

namespace quorvane {
namespace {

const RegionalFormat kIso{"yyyy-MM-dd", "H:mm:ss", "AM", "PM"};
// A fixed moment at 10:00, so counter end times and the already-passed check always give the same
// answers.
const DateTime kNow = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0);

// Fields not set here keep ClockRequest's defaults; the daily case relies on that for its days.
ClockRequest Request(ClockRequest::Kind kind, const std::string& operation, DateTime value)
{
    ClockRequest request;
    request.kind = kind;
    request.operation = operation;
    request.value = value;
    return request;
}

TEST(ClockCommand, RefusesAsTheEditorsDoAndWritesNothing)
{
    ClockRequest daily = Request(ClockRequest::Kind::Daily, "Lock", EncodeTime(7, 0, 0, 0));
    ClockRequest battery = Request(ClockRequest::Kind::Battery, "Shutdown", 0);
    battery.percent = 150;
    // Each case breaks one rule: 4 s under the 5 s counter minimum, 4:59 under the 5 min idle
    // minimum, a once time equal to now, a daily clock with no day, 150 percent, and hibernate
    // where it is not allowed.
    const struct {
        ClockRequest request;
        bool hibernateAllowed;
        std::string message;
    } cases[] = {
        {Request(ClockRequest::Kind::Counter, "Lock", EncodeTime(0, 0, 4, 0)), true, "Minimum counter time is 5 sec!"},
        {Request(ClockRequest::Kind::IdleTime, "Lock", EncodeTime(0, 4, 59, 0)), true, "Minimum idle time is 5 min!"},
        {Request(ClockRequest::Kind::Once, "Lock", kNow), true,
         "Date and time specified is already passed!\nPlease choose another date & time!"},
        {daily, true, "You must select at least one day in a week!"},
        {battery, true, "Battery percentage must be a whole number from 1 to 99."},
        {Request(ClockRequest::Kind::Counter, "Hibernate", EncodeTime(1, 0, 0, 0)), false,
         "Unable to use hibernate! Please check if your OS supports this feature or is it enabled."},
    };
    for (const auto& c : cases) {
        ScheduleTable table;
        const CommandAnswer answer = AddRequestedClock(table, c.request, kIso, kNow, c.hibernateAllowed);
        // A refusal answers exit code 1, the row count stays 2 and row 1 is still not a clock.
        EXPECT_EQ(answer.exitCode, 1);
        EXPECT_EQ(answer.err, c.message);
        EXPECT_EQ(table.RowCount(), 2);
        EXPECT_FALSE(table.IsClock(1));
    }
}

// The spans are told as spans, also where the regional format counts hours
// from 12 AM; the moment a counter ends follows the format.
TEST(ClockCommand, TellsSpansAsHoursMinutesAndSecondsInAnyFormat)
{
    // In this 12-hour format the span 01:30:00 is still told as 01:30:00, while its end, 10:00
    // plus 1:30, is told as 11:30:00 AM.
    const RegionalFormat twelveHours{"M/d/yyyy", "h:mm:ss tt", "AM", "PM"};
    const struct {
        ClockRequest request;
        std::string said;
    } cases[] = {
        {Request(ClockRequest::Kind::Counter, "Lock", EncodeTime(1, 30, 0, 0)),
         "Lock in 01:30:00, at 12/15/2026 11:30:00 AM\n"},
        {Request(ClockRequest::Kind::Counter, "Lock", EncodeTime(0, 20, 0, 0)),
         "Lock in 00:20:00, at 12/15/2026 10:20:00 AM\n"},
        {Request(ClockRequest::Kind::IdleTime, "Log off", EncodeTime(0, 10, 0, 0)),
         "Log off after 00:10:00 without input\n"},
    };
    for (const auto& c : cases) {
        ScheduleTable table;
        EXPECT_EQ(AddRequestedClock(table, c.request, twelveHours, kNow, true).out, c.said);
    }
}

TEST(ClockCommand, WritesTheEditorsRowsAndListsAndRemovesThem)
{
    ScheduleTable table;
    ClockRequest counter = Request(ClockRequest::Kind::Counter, "Lock", EncodeTime(0, 0, 5, 0));
    counter.comment = "two\nlines";
    CommandAnswer answer = AddRequestedClock(table, counter, kIso, kNow, true);
    EXPECT_EQ(answer.out, "Lock in 00:00:05, at 2026-12-15 10:00:05\n");
    // The counter row's cells, columns 0 to 10: the comment's line break became a blank, and the
    // span and start moment are written in the kIso form.
    const std::vector<std::string> expected = {"3",       "Count timer<P align=\"center\"></P>",
                                               "0:00:05", "two lines",
                                               "5",       "14",
                                               "1",       "Lock",
                                               "0:00:05", "2026-12-15 10:00:00",
                                               "0"};
    for (int column = 0; column < 11; ++column)
        EXPECT_EQ(table.Cell(column, 1), expected[static_cast<std::size_t>(column)]) << column;

    ClockRequest daily = Request(ClockRequest::Kind::Daily, "Shutdown", EncodeTime(23, 30, 0, 0));
    // Days run Monday first, so this ticks Monday, Wednesday and Friday.
    daily.days = {true, false, true, false, true, false, false};
    answer = AddRequestedClock(table, daily, kIso, kNow, true);
    EXPECT_EQ(table.Cell(Schedule, 2), "Each Monday,Wednesday,Friday at 23:30:00");
    EXPECT_EQ(table.Cell(KindCode, 2), "11");

    // Each listed line is number, kind, schedule, operation, comment and state, joined by tabs;
    // the counter's schedule is told as the span 00:00:05.
    EXPECT_EQ(ListClocks(table, kIso), "1\tCount timer\t00:00:05\tLock\ttwo lines\tactive\n"
                                       "2\tDaily\tEach Monday,Wednesday,Friday at 23:30:00\tShutdown\t\tactive\n");
    // A tab in a comment (an editor takes one pasted) would part a field,
    // a NUL (from a damaged file) end the listing, and a control sequence
    // (ESC or the one-character CSI) erase lines of the terminal.
    table.SetCell(Comment, 2,
                  std::string("before\tafter\0end\x1B[1A\x1B[2K\xC2\x9B"
                              "2K",
                              28));
    // Only clock 2's line is compared: the tab became a blank, and NUL, ESC and the two-byte CSI
    // each became one question mark while the characters after them stay.
    EXPECT_EQ(ListClocks(table, kIso).substr(ListClocks(table, kIso).find("\n2\t")),
              "\n2\tDaily\tEach Monday,Wednesday,Friday at 23:30:00\tShutdown\tbefore after?end?[1A?[2K?2K\tactive\n");
    // A span held in a 12-hour format is listed as a span.
    const RegionalFormat us{"M/d/yyyy", "h:mm:ss tt", "AM", "PM"};
    ScheduleTable usTable;
    ClockRequest idle = Request(ClockRequest::Kind::IdleTime, "Lock", EncodeTime(0, 5, 0, 0));
    AddRequestedClock(usTable, idle, us, kNow, true);
    // The idle span is stored in the format's time form, 12:05:00 AM, yet listed and reported on
    // removal as 00:05:00.
    EXPECT_EQ(usTable.Cell(Schedule, 1), "12:05:00 AM");
    EXPECT_EQ(ListClocks(usTable, us), "1\tIdle time\t00:05:00\tLock\t\tactive\n");
    EXPECT_EQ(RemoveClockNumber(usTable, 1, us).out, "Removed clock 1: Lock, 00:05:00\n") << "told as listed";
    AddRequestedClock(usTable, idle, us, kNow, true);
    usTable.SetCell(Schedule, 1, "soon");
    EXPECT_EQ(ListClocks(usTable, us), "1\tIdle time\tsoon\tLock\t\tactive\n") << "unreadable: as it stands";

    // Only two clocks exist, so number 3 is refused with exit code 1.
    EXPECT_EQ(RemoveClockNumber(table, 3, kIso).exitCode, 1);
    // Removal reports the stored schedule with ESC and BEL as question marks; afterwards the daily
    // clock has moved up to row 1.
    table.SetCell(Schedule, 1, "0:00:05\x1B]0;title\x07");
    EXPECT_EQ(RemoveClockNumber(table, 1, kIso).out, "Removed clock 1: Lock, 0:00:05?]0;title?\n");
    EXPECT_EQ(table.Cell(OperationName, 1), "Shutdown");
}

} // namespace
} // namespace quorvane
