#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/linux/power_status_linux.h"

namespace quorvane::linux_backend {
namespace {

std::optional<std::string> ReadAttribute(const std::filesystem::path& supply, const char* name)
{
    std::ifstream in(supply / name);
    std::string value;
    if (!in || !std::getline(in, value))
        return std::nullopt;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r' || value.back() == '\t'))
        value.pop_back();
    return value;
}

std::optional<long long> ReadNumber(const std::filesystem::path& supply, const char* name)
{
    auto text = ReadAttribute(supply, name);
    if (!text)
        return std::nullopt;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*text, &used);
        if (used == text->size())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<double> BatteryPercent(const std::filesystem::path& battery)
{
    if (auto capacity = ReadNumber(battery, "capacity"))
        return static_cast<double>(std::clamp(*capacity, 0LL, 100LL));
    for (auto [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
        auto n = ReadNumber(battery, now);
        auto f = ReadNumber(battery, full);
        if (n && f && *f > 0)
            return std::clamp(100.0 * static_cast<double>(*n) / static_cast<double>(*f), 0.0, 100.0);
    }
    return std::nullopt;
}

} // namespace

std::optional<PowerStatus> ReadSysfsPowerStatus(const std::filesystem::path& root)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(root, error);
    if (error)
        return std::nullopt;

    std::vector<std::filesystem::path> batteries;
    bool anyLine = false, lineOnline = false;
    for (const auto& entry : entries) {
        const auto& supply = entry.path();
        const auto type = ReadAttribute(supply, "type");
        // Batteries of a mouse or a keyboard say nothing about the computer.
        if (!type || ReadAttribute(supply, "scope") == "Device")
            continue;
        if (*type == "Battery") {
            if (ReadAttribute(supply, "present") != "0")
                batteries.push_back(supply);
        } else if (auto online = ReadNumber(supply, "online")) {
            anyLine = true;
            lineOnline = lineOnline || *online != 0;
        }
    }

    PowerStatus status;
    if (batteries.empty()) {
        status.acLineStatus = 1;
        return status;
    }
    if (anyLine) {
        status.acLineStatus = lineOnline ? 1 : 0;
    } else {
        // No line supply listed: the batteries' states tell.
        bool discharging = false, charged = false;
        for (const auto& battery : batteries) {
            const auto state = ReadAttribute(battery, "status").value_or("");
            discharging = discharging || state == "Discharging";
            charged = charged || state == "Charging" || state == "Full" || state == "Not charging";
        }
        status.acLineStatus = discharging ? 0 : charged ? 1 : PowerStatus::kUnknown;
    }

    double sum = 0;
    int counted = 0;
    for (const auto& battery : batteries) {
        if (auto percent = BatteryPercent(battery)) {
            sum += *percent;
            ++counted;
        }
    }
    if (counted > 0)
        status.batteryLifePercent = static_cast<std::uint8_t>(std::lround(sum / counted));
    return status;
}

} // namespace quorvane::linux_backend
