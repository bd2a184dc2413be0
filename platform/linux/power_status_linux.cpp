#include "platform/linux/power_status_linux.h"

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {

LinuxPowerStatus::LinuxPowerStatus(std::shared_ptr<BusLink> systemBus, std::filesystem::path sysfsRoot)
    : systemBus_(std::move(systemBus)), sysfsRoot_(std::move(sysfsRoot))
{
}

std::optional<PowerStatus> LinuxPowerStatus::Read()
{
    if (auto status = ReadUPowerStatus(*systemBus_))
        return status;
    return ReadSysfsPowerStatus(sysfsRoot_);
}

std::unique_ptr<PowerStatusSource> CreatePowerStatusSource()
{
    return std::make_unique<LinuxPowerStatus>(std::make_shared<BusLink>(Bus::System), "/sys/class/power_supply");
}

} // namespace quorvane::linux_backend
