#pragma once

#include <QVariantMap>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/contract/power_status.h"

namespace quorvane::linux_backend {

class BusLink;
class UPowerWatch;

// A reading that gives a real battery level, or the mains; none when it
// cannot tell which (line status unknown, level unknown on battery), so
// that the caller counts the status as unavailable.
std::optional<PowerStatus> TrustedBatteryReading(const PowerStatus& status);

// The battery figures of UPower's display device (its properties) and
// UPower's OnBattery (none when it could not be read); none when they give
// no real battery level, or when there is no battery at all.
std::optional<PowerStatus> UPowerReading(const QVariantMap& displayDevice, std::optional<bool> onBattery);

// The kernel's power supply class folder (normally /sys/class/power_supply).
// No value when the folder cannot be read.
std::optional<PowerStatus> ReadSysfsPowerStatus(const std::filesystem::path& root);

// UPower's figures as its change signals last told them, so that a reading
// makes no call; the kernel's folder while UPower is absent or has not
// answered yet.
class LinuxPowerStatus : public PowerStatusSource {
public:
    LinuxPowerStatus(std::shared_ptr<BusLink> systemBus, std::filesystem::path sysfsRoot);
    ~LinuxPowerStatus() override;
    std::optional<PowerStatus> Read() override;

private:
    std::unique_ptr<UPowerWatch> upower_;
    std::filesystem::path sysfsRoot_;
};

} // namespace quorvane::linux_backend
