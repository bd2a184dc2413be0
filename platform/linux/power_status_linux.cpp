#include "platform/linux/power_status_linux.h"

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/upower_watch.h"

namespace quorvane::linux_backend {

LinuxPowerStatus::LinuxPowerStatus(std::shared_ptr<BusLink> systemBus, std::filesystem::path sysfsRoot)
    : upower_(std::make_unique<UPowerWatch>(std::move(systemBus))), sysfs_(std::move(sysfsRoot))
{
}

LinuxPowerStatus::~LinuxPowerStatus() = default;

std::optional<PowerStatus> LinuxPowerStatus::Read()
{
    const UPowerWatch::Figures upower = upower_->Current();
    if (upower.answered)
        return upower.status;
    auto status = sysfs_.Read();
    if (status)
        return TrustedBatteryReading(*status);
    // While UPower's answer is on its way (a battery that only UPower sees,
    // a UPS), a kernel folder without one is no final "none": the level is
    // not known yet, and no clock is told it cannot fire.
    if (upower.pending)
        return PowerStatus{};
    return std::nullopt;
}

std::unique_ptr<PowerStatusSource> CreatePowerStatusSource()
{
    return std::make_unique<LinuxPowerStatus>(std::make_shared<BusLink>(Bus::System), "/sys/class/power_supply");
}

} // namespace quorvane::linux_backend
