/*
 * Turns the properties of UPower's display device and its OnBattery flag into a PowerStatus, which
 * passes through TrustedBatteryReading like the other systems' readings. The line state comes from
 * OnBattery when it was read, and from the device's State otherwise.
 */
#include <algorithm>
#include <cmath>

#include "platform/linux/power_status_linux.h"

namespace quorvane::linux_backend {
namespace {

// UPower's device states.
constexpr uint kUnknownState = 0, kCharging = 1, kDischarging = 2, kFullyCharged = 4, kPendingCharge = 5,
               kPendingDischarge = 6;

// Charging, fully charged or waiting to charge mean the line feeds power. Discharging or waiting
// to discharge mean it does not. Any other state, unknown included, leaves the line unknown.
std::uint8_t LineFromState(uint state)
{
    switch (state) {
    case kDischarging:
    case kPendingDischarge:
        return 0;
    case kCharging:
    case kFullyCharged:
    case kPendingCharge:
        return 1;
    default:
        return PowerStatus::kUnknown;
    }
}

} // namespace

std::optional<PowerStatus> UPowerReading(const QVariantMap& displayDevice, std::optional<bool> onBattery)
{
    if (!displayDevice.value(QStringLiteral("IsPresent")).toBool())
        return std::nullopt;
    const uint state = displayDevice.value(QStringLiteral("State")).toUInt();
    PowerStatus status;
    status.acLineStatus = onBattery ? (*onBattery ? 0 : 1) : LineFromState(state);
    bool ok = false;
    const double percent = displayDevice.value(QStringLiteral("Percentage")).toDouble(&ok);
    // In the unknown state the percentage is a placeholder, often 0.
    if (ok && std::isfinite(percent) && state != kUnknownState)
        status.batteryLifePercent = static_cast<std::uint8_t>(std::lround(std::clamp(percent, 0.0, 100.0)));
    return TrustedBatteryReading(status);
}

} // namespace quorvane::linux_backend
