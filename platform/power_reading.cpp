#include "platform/contract/power_status.h"

namespace quorvane {

std::optional<PowerStatus> TrustedBatteryReading(const PowerStatus& status)
{
    if (status.acLineStatus == 1)
        return status;
    if (status.acLineStatus == PowerStatus::kUnknown || status.batteryLifePercent == PowerStatus::kUnknown)
        return std::nullopt;
    return status;
}

} // namespace quorvane
