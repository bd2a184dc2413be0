#pragma once

#include <cstdint>
#include <optional>

namespace quorvane {

struct PowerStatus {
    static constexpr std::uint8_t kUnknown = 255;
    std::uint8_t acLineStatus = kUnknown;       // 0 battery, 1 mains, 255 unknown
    std::uint8_t batteryLifePercent = kUnknown; // 0..100, 255 unknown
};

class PowerStatusSource {
public:
    virtual ~PowerStatusSource() = default;
    // No value when the query fails.
    virtual std::optional<PowerStatus> Read() = 0;
};

// A reading that gives a real battery level, or the mains; none when it
// cannot tell which (line status unknown, level unknown on battery), so
// that the caller counts the status as unavailable.
std::optional<PowerStatus> TrustedBatteryReading(const PowerStatus& status);

} // namespace quorvane
