#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

class SystemPowerStatusSource : public PowerStatusSource {
public:
    std::optional<PowerStatus> Read() override
    {
        SYSTEM_POWER_STATUS status{};
        if (!GetSystemPowerStatus(&status))
            return std::nullopt;
        return PowerReadingOf(status);
    }
};

} // namespace

std::optional<PowerStatus> PowerReadingOf(const SYSTEM_POWER_STATUS& status)
{
    // Without a battery the system says mains, level unknown: that is no
    // battery level, however much it looks like one on mains. The unknown
    // flag (255) has this bit too, and means only that the flag was not read.
    if (status.BatteryFlag != BATTERY_FLAG_UNKNOWN && (status.BatteryFlag & BATTERY_FLAG_NO_BATTERY) != 0)
        return std::nullopt;
    return TrustedBatteryReading(PowerStatus{status.ACLineStatus, status.BatteryLifePercent});
}

std::unique_ptr<PowerStatusSource> CreatePowerStatusSource() { return std::make_unique<SystemPowerStatusSource>(); }

} // namespace quorvane::windows_backend
