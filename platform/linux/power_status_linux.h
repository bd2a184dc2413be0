#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/contract/power_status.h"

namespace quorvane::linux_backend {

class BusLink;

// UPower's display device, the battery figure that the desktop shows.
// No value when UPower does not answer.
std::optional<PowerStatus> ReadUPowerStatus(BusLink& systemBus);

// The kernel's power supply class folder (normally /sys/class/power_supply).
// No value when the folder cannot be read.
std::optional<PowerStatus> ReadSysfsPowerStatus(const std::filesystem::path& root);

// UPower first, the kernel's folder when UPower is absent.
class LinuxPowerStatus : public PowerStatusSource {
public:
    LinuxPowerStatus(std::shared_ptr<BusLink> systemBus, std::filesystem::path sysfsRoot);
    std::optional<PowerStatus> Read() override;

private:
    std::shared_ptr<BusLink> systemBus_;
    std::filesystem::path sysfsRoot_;
};

} // namespace quorvane::linux_backend
