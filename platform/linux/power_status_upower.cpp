#include <algorithm>
#include <cmath>

#include "platform/linux/dbus_link.h"
#include "platform/linux/power_status_linux.h"

namespace quorvane::linux_backend {
namespace {

// UPower's device states.
constexpr uint kCharging = 1, kDischarging = 2, kFullyCharged = 4, kPendingCharge = 5, kPendingDischarge = 6;

std::uint8_t LineFromState(const QVariant& state)
{
    switch (state.toUInt()) {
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

std::optional<PowerStatus> ReadUPowerStatus(BusLink& systemBus)
{
    const QString service = QStringLiteral("org.freedesktop.UPower");
    auto device = systemBus.AllProperties(service, QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
                                          QStringLiteral("org.freedesktop.UPower.Device"), kQueryTimeoutMs);
    if (!device)
        return std::nullopt;
    PowerStatus status;
    if (!device->value(QStringLiteral("IsPresent")).toBool()) {
        // Without a battery the computer runs on mains.
        status.acLineStatus = 1;
        return status;
    }
    auto onBattery =
        systemBus.Property(service, QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.UPower"),
                           QStringLiteral("OnBattery"), kQueryTimeoutMs);
    status.acLineStatus = onBattery && onBattery->isValid() ? (onBattery->toBool() ? 0 : 1)
                                                            : LineFromState(device->value(QStringLiteral("State")));
    bool ok = false;
    const double percent = device->value(QStringLiteral("Percentage")).toDouble(&ok);
    if (ok && std::isfinite(percent))
        status.batteryLifePercent = static_cast<std::uint8_t>(std::lround(std::clamp(percent, 0.0, 100.0)));
    return status;
}

} // namespace quorvane::linux_backend
