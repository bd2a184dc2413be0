#include "ui/tray_hint.h"

#include <algorithm>
#include <cstdint>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "core/text_conversion.h"

namespace quorvane {
namespace {

bool ContainsIgnoringCase(const std::string& text, std::string_view word)
{
    return LowerCase(text).find(LowerCase(std::string(word))) != std::string::npos;
}

struct Candidate {
    std::int64_t at = 0; // milliseconds
    std::string text;
};

std::optional<Candidate> NextFiring(const ScheduleTable& table, int row, DateTime now, const RegionalFormat& format)
{
    const std::string& kind = table.Cell(KindCode, row);
    const std::string& name = table.Cell(OperationName, row);
    const std::string& trigger = table.Cell(TriggerValue, row);
    const std::int64_t nowMs = ToMilliseconds(now);
    if (kind == ClockKind::Counter) {
        const DateTime left = StrToTime(trigger, format);
        return Candidate{nowMs + ToMilliseconds(left), name + " in " + TimeText(left, format)};
    }
    if (kind != ClockKind::SpecificTime)
        return std::nullopt;
    const std::string occurrence = table.PlainCellText(Occurrence, row);
    if (occurrence == "Once") {
        const DateTime target = StrToDateTime(trigger, format);
        // The whole target second still counts as to come.
        if (ToMilliseconds(target) / 1000 < nowMs / 1000)
            return std::nullopt;
        return Candidate{ToMilliseconds(target), name + " at " + DateTimeText(target, format)};
    }
    if (occurrence == "Daily") {
        const std::int64_t timeMs = ToMilliseconds(TimeOfDayPart(StrToTime(trigger, format)));
        const DateTime today = DatePart(now);
        for (int ahead = 0; ahead <= 7; ++ahead) {
            const DateTime day = today + ahead;
            const std::string_view weekday = kWeekdayNames[IsoWeekday(day) - 1];
            if (!ContainsIgnoringCase(table.Cell(Days, row), weekday))
                continue;
            const std::int64_t at = ToMilliseconds(day) + timeMs;
            if (at / 1000 < nowMs / 1000)
                continue;
            return Candidate{at, name + " at " + DateTimeText(FromMilliseconds(at), format)};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> NextClockText(const ScheduleTable& table, DateTime now, const RegionalFormat& format)
{
    std::optional<Candidate> best;
    for (int row = 1; row < table.RowCount(); ++row) {
        try {
            if (!StrToBool(table.Cell(ActiveFlag, row)))
                continue;
            auto candidate = NextFiring(table, row, now, format);
            if (candidate && (!best || candidate->at < best->at))
                best = std::move(candidate);
        } catch (const std::exception&) {
            // A cell that does not convert: the tick decides about it.
        }
    }
    if (!best)
        return std::nullopt;
    return best->text;
}

std::string TrayToolTip(const ScheduleTable& table, DateTime now, const RegionalFormat& format)
{
    std::string tip = "Quorvane";
    if (const auto next = NextClockText(table, now, format))
        tip += "\n" + *next;
    return tip;
}

} // namespace quorvane
