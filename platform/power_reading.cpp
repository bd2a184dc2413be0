#include "platform/contract/power_status.h"

namespace quorvane {

std::optional<PowerStatus> TrustedBatteryReading(const PowerStatus& status)
{
    if (status.acLineStatus == 1)
        return status;
    if (status.acLineStatus == PowerStatus::kUnknown || status.batteryLifePercent == PowerStatus::kUnknown)
        return std::nullopt;
    // Figures no system means (faulty firmware): no reading, rather than a
    // level a battery clock would wait on for ever.
    if (status.acLineStatus != 0 || status.batteryLifePercent > 100)
        return std::nullopt;
    return status;
}

} // namespace quorvane
