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
        return PowerStatus{status.ACLineStatus, status.BatteryLifePercent};
    }
};

} // namespace

std::unique_ptr<PowerStatusSource> CreatePowerStatusSource() { return std::make_unique<SystemPowerStatusSource>(); }

} // namespace quorvane::windows_backend
