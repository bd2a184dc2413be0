/*
 * Turns a clock request into a new schedule row, and numbers, lists or removes existing clocks for
 * a command. Answers carry status 0 with text to print, or status 1 with a message.
 * AddRequestedClock runs Refusal first and writes nothing when it refuses. Otherwise it builds the
 * Schedule, TriggerValue and Days texts for the kind in the given regional format, sets the row's
 * eleven cells, and composes a sentence of what will happen. ListClocks and RemoveClockNumber
 * count only rows from 1 that IsClock accepts, so a number printed by the list names the same row
 * for removal while the table is unchanged.
 */
#include "core/clock_command.h"

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/one_line_text.h"

namespace quorvane {
namespace {

// Status 1, nothing to print, and the message.
CommandAnswer Refused(std::string message) { return {1, {}, std::move(message)}; }

// The words written into the Occurrence cell; the final empty return is reached only for a value
// outside the enum.
std::string OccurrenceText(const ClockRequest& request)
{
    switch (request.kind) {
    case ClockRequest::Kind::Counter:
        return "Count timer";
    case ClockRequest::Kind::Once:
        return "Once";
    case ClockRequest::Kind::Daily:
        return "Daily";
    case ClockRequest::Kind::IdleTime:
        return "Idle time";
    case ClockRequest::Kind::Battery:
        return "Battery percentage";
    }
    return {};
}

// Once and Daily both map to SpecificTime; their rows differ in Occurrence and Days.
std::string_view KindCodeOf(ClockRequest::Kind kind)
{
    switch (kind) {
    case ClockRequest::Kind::Counter:
        return ClockKind::Counter;
    case ClockRequest::Kind::IdleTime:
        return ClockKind::IdleTime;
    case ClockRequest::Kind::Battery:
        return ClockKind::BatteryPercentage;
    default:
        return ClockKind::SpecificTime;
    }
}

// The editors' checks, in their order, with their messages.
std::optional<std::string> Refusal(const ClockRequest& request, DateTime now, bool hibernateAllowed)
{
    // The unknown operation is checked first, so later lines can dereference OperationImageIndex.
    if (!OperationImageIndex(request.operation))
        return "Unknown operation '" + request.operation + "'.";
    const bool daily = request.kind == ClockRequest::Kind::Daily;
    // A Daily request needs at least one true entry among its seven days.
    if (daily && request.days == std::array<bool, 7>{})
        return "You must select at least one day in a week!";
    // A Once time equal to now, to the millisecond, counts as passed.
    if (request.kind == ClockRequest::Kind::Once && ToMilliseconds(request.value) <= ToMilliseconds(now))
        return "Date and time specified is already passed!\nPlease choose another date & time!";
    // Hibernate is matched by image index, so any operation name sharing that index is refused
    // too.
    if (!hibernateAllowed && *OperationImageIndex(request.operation) == *OperationImageIndex("Hibernate"))
        return "Unable to use hibernate! Please check if your OS supports this feature or is it enabled.";
    // The value is decoded as a time of day: a counter of 00:00:04 is refused and one of 00:00:05
    // passes, while an idle span of 00:04:59 is refused.
    const DateTimeParts span = DecodeTime(request.value);
    if (request.kind == ClockRequest::Kind::Counter && span.hour == 0 && span.minute == 0 && span.second < 5)
        return "Minimum counter time is 5 sec!";
    if (request.kind == ClockRequest::Kind::IdleTime && span.hour == 0 && span.minute < 5)
        return "Minimum idle time is 5 min!";
    // Only percentages 1 to 99 pass.
    if (request.kind == ClockRequest::Kind::Battery && (request.percent < 1 || request.percent > 99))
        return kBatteryPercentRangeText;
    return std::nullopt;
}

// A field of a listed line: tabs part the fields and a line ends a clock,
// so neither stays inside one, nor a NUL, which ends a text for C and for
// the answer's way back from a running Quorvane, nor a control sequence
// that would act on the terminal (a file from elsewhere could hide lines).
std::string ListedField(const std::string& text) { return PrintableLine(text); }

// A counter's time left and an idle span are held as times of day, which a
// 12-hour format writes as "12:05:00 AM"; listed, they are spans.
std::string ListedSchedule(const ScheduleTable& table, int row, const RegionalFormat& format)
{
    const std::string& kind = table.Cell(KindCode, row);
    const std::string& schedule = table.Cell(Schedule, row);
    // Only counters and idle clocks hold spans; every other kind lists its Schedule text as
    // printable.
    if (kind != ClockKind::Counter && kind != ClockKind::IdleTime)
        return ListedField(schedule);
    try {
        // A counter written "12:05:00 AM" in a 12-hour format lists as a five-minute span; a text
        // that does not parse falls back to the printable schedule.
        return SpanText(StrToTime(schedule, format));
    } catch (const std::exception&) {
        return ListedField(schedule);
    }
}

} // namespace

CommandAnswer AddRequestedClock(ScheduleTable& table, const ClockRequest& request, const RegionalFormat& format,
                                DateTime now, bool hibernateAllowed)
{
    if (const auto message = Refusal(request, now, hibernateAllowed))
        return Refused(*message);

    // A Daily clock keeps only the time-of-day part of the requested value.
    const DateTime timeOfDay = TimeOfDayPart(request.value);
    std::string schedule;
    std::string trigger;
    std::string days;
    switch (request.kind) {
    case ClockRequest::Kind::Once:
        // A Once clock shows and triggers on the same date-and-time text.
        schedule = trigger = DateTimeText(request.value, format);
        break;
    case ClockRequest::Kind::Daily:
        days = DaysText(request.days);
        trigger = TimeText(timeOfDay, format);
        schedule = "Each " + days + " at " + trigger;
        break;
    case ClockRequest::Kind::Counter:
        schedule = trigger = TimeText(request.value, format);
        days = DateTimeText(now, format); // the moment the counter was set
        break;
    case ClockRequest::Kind::IdleTime:
        schedule = trigger = TimeText(request.value, format);
        break;
    case ClockRequest::Kind::Battery:
        trigger = std::to_string(request.percent);
        schedule = "When power is at " + trigger + "%";
        break;
    }

    // The row is taken only after every check has passed, so a refused request leaves the table
    // unchanged.
    const int row = table.RowToWrite(true);
    table.SetImageCell(OperationImage, row, *OperationImageIndex(request.operation));
    table.SetCell(Occurrence, row, OccurrenceText(request) + std::string(kCentreMarkup));
    table.SetCell(Schedule, row, schedule);
    // OneLineText keeps the comment to one line, as each clock is one line in a listing.
    table.SetCell(Comment, row, OneLineText(request.comment));
    table.SetImageCell(ActiveImage, row, Image::Active);
    table.SetCell(KindCode, row, std::string(KindCodeOf(request.kind)));
    table.SetCell(ActiveFlag, row, "1");
    table.SetCell(OperationName, row, request.operation);
    table.SetCell(TriggerValue, row, trigger);
    table.SetCell(Days, row, days);
    table.SetCell(WarnedFlag, row, "0");

    std::string said = request.operation + " ";
    // For a counter of 01:00:00 set at 09:15:00, the sentence reads "Shutdown in" followed by the
    // span, then "at" and a date-and-time of 10:15:00.
    switch (request.kind) {
    case ClockRequest::Kind::Counter:
        said += "in " + SpanText(request.value) + ", at " + DateTimeText(now + request.value, format);
        break;
    case ClockRequest::Kind::Once:
        said += "at " + schedule;
        break;
    case ClockRequest::Kind::Daily:
        said += schedule;
        break;
    case ClockRequest::Kind::IdleTime:
        said += "after " + SpanText(request.value) + " without input";
        break;
    case ClockRequest::Kind::Battery:
        said += "when the battery is at " + trigger + "%";
        break;
    }
    // A trailing newline ends the printed answer.
    return {0, said + "\n", {}};
}

std::string ListClocks(const ScheduleTable& table, const RegionalFormat& format)
{
    std::string out;
    int number = 0;
    // Numbering skips rows that are not clocks, so the numbers run 1, 2, 3 over clocks only.
    for (int row = 1; row < table.RowCount(); ++row) {
        if (!table.IsClock(row))
            continue;
        ++number;
        // One tab-separated line per clock: number, plain occurrence, schedule, operation, comment
        // and state; any ActiveFlag other than "1" is listed as inactive.
        out += std::to_string(number) + "\t" + ListedField(table.PlainCellText(Occurrence, row)) + "\t" +
               ListedSchedule(table, row, format) + "\t" + ListedField(table.Cell(OperationName, row)) + "\t" +
               ListedField(table.Cell(Comment, row)) + "\t" +
               (table.Cell(ActiveFlag, row) == "1" ? "active" : "inactive") + "\n";
    }
    return out;
}

CommandAnswer RemoveClockNumber(ScheduleTable& table, int number, const RegionalFormat& format)
{
    int seen = 0;
    for (int row = 1; row < table.RowCount(); ++row) {
        // A number of 0 or less, or above the clock count, matches no row and ends in the refusal
        // below.
        if (table.IsClock(row) && ++seen == number) {
            // The description is built before removal, while the row's cells are still there.
            const std::string said = "Removed clock " + std::to_string(number) + ": " +
                                     ListedField(table.Cell(OperationName, row)) + ", " +
                                     ListedSchedule(table, row, format) + "\n";
            table.RemoveClockRow(row);
            return {0, said, {}};
        }
    }
    return Refused("There is no clock " + std::to_string(number) + ".");
}

} // namespace quorvane
