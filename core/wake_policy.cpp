#include "core/wake_policy.h"

#include "core/clock_kind.h"
#include "core/text_conversion.h"

namespace quorvane {

bool AnyArmedClock(const ScheduleTable& table)
{
    for (int row = 1; row < table.RowCount(); ++row) {
        const std::string& kind = table.Cell(KindCode, row);
        if (kind != ClockKind::SpecificTime && kind != ClockKind::IdleTime && kind != ClockKind::BatteryPercentage &&
            kind != ClockKind::Counter)
            continue;
        if (TryStrToBool(table.Cell(ActiveFlag, row)).value_or(true))
            return true;
    }
    return false;
}

std::optional<int> NextTickDelay(bool armed, std::int64_t epochMilliseconds, int minimumDelayMs, int offsetMs)
{
    if (!armed)
        return std::nullopt;
    const std::int64_t intoSecond = ((epochMilliseconds % 1000) + 1000) % 1000;
    std::int64_t delay = 1000 - intoSecond + offsetMs;
    while (delay < minimumDelayMs)
        delay += 1000;
    return static_cast<int>(delay);
}

} // namespace quorvane
