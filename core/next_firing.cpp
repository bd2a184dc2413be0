/*
 * Works out when a clock next fires from its cells alone. NextFiringOf reads a row's active flag
 * and kind, fetches the converted cells through the cache and passes them to OnceFiring,
 * DailyFiring or CounterFiring. FirstFiring then keeps the earliest result over every data row.
 */
#include "core/next_firing.h"

#include <string_view>

#include "core/clock_kind.h"
#include "core/date_time_values.h"
#include "core/text_conversion.h"

namespace quorvane {

using namespace std::string_view_literals;

std::optional<NextFiring> OnceFiring(int row, DateTime moment, std::int64_t nowMs)
{
    const std::int64_t at = ToMilliseconds(moment);
    // Whole seconds are compared, so a moment earlier in the present second still counts: a moment
    // at 10:00:00.200 with now at 10:00:00.700 gives equal seconds and is kept.
    if (at / 1000 < nowMs / 1000)
        return std::nullopt;
    return NextFiring{at, row, false, moment};
}

std::optional<NextFiring> DailyFiring(int row, DateTime timeOfDay, std::uint8_t weekdays, std::int64_t nowMs)
{
    if (weekdays == 0)
        return std::nullopt;
    const std::int64_t timeMs = ToMilliseconds(TimeOfDayPart(timeOfDay));
    const DateTime today = DatePart(FromMilliseconds(nowMs));
    // Eight days, today through the same weekday next week, so a time already past today still
    // finds that weekday a week on when it is the only one listed.
    for (int ahead = 0; ahead <= 7; ++ahead) {
        const DateTime day = today + ahead;
        if (!ListsWeekday(weekdays, day))
            continue;
        const std::int64_t at = ToMilliseconds(day) + timeMs;
        if (at / 1000 < nowMs / 1000)
            continue;
        return NextFiring{at, row, false, FromMilliseconds(at)};
    }
    return std::nullopt;
}

NextFiring CounterFiring(int row, DateTime left, std::int64_t nowMs)
{
    // A counter fires its time left after now. It is always reported, with `counter` set and the
    // time left kept as its value.
    return NextFiring{nowMs + ToMilliseconds(left), row, true, left};
}

std::optional<NextFiring> NextFiringOf(const ScheduleTable& table, int row, std::int64_t nowMs, CellValueCache& cache)
{
    if (!TryStrToBool(table.Cell(ActiveFlag, row)).value_or(false))
        return std::nullopt;
    const KnownKind kind = KindOfCode(table.Cell(KindCode, row));
    if (kind == KnownKind::Counter) {
        const CellValue& left = cache.TimeOf(table, row);
        if (!left.ok)
            return std::nullopt;
        return CounterFiring(row, left.value, nowMs);
    }
    if (kind != KnownKind::SpecificTime)
        return std::nullopt;
    const std::string& occurrence = cache.PlainOccurrence(table, row);
    if (occurrence == "Once"sv) {
        const CellValue& target = cache.DateTimeOf(table, row);
        if (!target.ok)
            return std::nullopt;
        return OnceFiring(row, target.value, nowMs);
    }
    if (occurrence == "Daily"sv) {
        const CellValue& time = cache.TimeOf(table, row);
        if (!time.ok)
            return std::nullopt;
        const DateTime timeOfDay = time.value;
        return DailyFiring(row, timeOfDay, cache.WeekdaysOf(table, row), nowMs);
    }
    return std::nullopt;
}

std::optional<NextFiring> FirstFiring(const ScheduleTable& table, DateTime now, const RegionalFormat& format,
                                      CellValueCache& cache)
{
    // Set before any row is read, so every conversion in this pass uses the same format.
    cache.UseFormat(format);
    const std::int64_t nowMs = ToMilliseconds(now);
    std::optional<NextFiring> best;
    // Row 0 is the header. KeepEarliest replaces only on a strictly earlier time, so a tie keeps
    // the lower row.
    for (int row = 1; row < table.RowCount(); ++row)
        KeepEarliest(best, NextFiringOf(table, row, nowMs, cache));
    return best;
}

} // namespace quorvane
