#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/linux/power_status_linux.h"

namespace quorvane::linux_backend {
namespace {

// The first line of an attribute file, without trailing blanks.
std::string FirstLine(const char* text, std::size_t size)
{
    std::string value(text, std::find(text, text + size, '\n'));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r' || value.back() == '\t'))
        value.pop_back();
    return value;
}

std::optional<long long> Number(const std::optional<std::string>& text)
{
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

// Read once at a scan: what a supply is does not change while it is listed.
std::optional<std::string> ReadOnce(const std::filesystem::path& supply, const char* name)
{
    SysfsPowerSupplies::Attribute file(supply / name);
    return file.Read();
}

} // namespace

SysfsPowerSupplies::Attribute::Attribute(const std::filesystem::path& path)
    : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
}

SysfsPowerSupplies::Attribute::Attribute(Attribute&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), failed_(other.failed_)
{
}

SysfsPowerSupplies::Attribute::~Attribute()
{
    if (fd_ >= 0)
        close(fd_);
}

std::optional<std::string> SysfsPowerSupplies::Attribute::Read()
{
    if (fd_ < 0)
        return std::nullopt;
    // The kernel makes the value afresh for every read from the start.
    char buffer[128];
    ssize_t got;
    do
        got = pread(fd_, buffer, sizeof buffer, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        failed_ = true;
        return std::nullopt;
    }
    return FirstLine(buffer, static_cast<std::size_t>(got));
}

SysfsPowerSupplies::SysfsPowerSupplies(std::filesystem::path root, std::chrono::steady_clock::duration rescanPause,
                                       std::function<std::chrono::steady_clock::time_point()> now)
    : root_(std::move(root)), rescanPause_(rescanPause), now_(std::move(now))
{
}

void SysfsPowerSupplies::Scan()
{
    nextScan_ = now_() + rescanPause_;
    batteries_.clear();
    lines_.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(root_, error);
    folderRead_ = !error;
    if (error)
        return;
    for (const auto& entry : entries) {
        const auto& supply = entry.path();
        const auto type = ReadOnce(supply, "type");
        // Batteries of a mouse or a keyboard say nothing about the computer.
        if (!type || ReadOnce(supply, "scope") == "Device")
            continue;
        if (*type == "Battery") {
            batteries_.push_back({Attribute(supply / "present"),
                                  Attribute(supply / "status"),
                                  Attribute(supply / "capacity"),
                                  Attribute(supply / "energy_now"),
                                  Attribute(supply / "energy_full"),
                                  Attribute(supply / "charge_now"),
                                  Attribute(supply / "charge_full"),
                                  {}});
        } else {
            Attribute online(supply / "online");
            if (online.Open())
                lines_.push_back(std::move(online));
        }
    }
}

std::optional<double> SysfsPowerSupplies::Percent(Battery& battery)
{
    if (auto capacity = Number(battery.capacity.Read()))
        return static_cast<double>(std::clamp(*capacity, 0LL, 100LL));
    for (auto [now, full] :
         {std::pair{&battery.energyNow, &battery.energyFull}, std::pair{&battery.chargeNow, &battery.chargeFull}}) {
        auto n = Number(now->Read());
        auto f = Number(full->Read());
        if (n && f && *f > 0)
            return std::clamp(100.0 * static_cast<double>(*n) / static_cast<double>(*f), 0.0, 100.0);
    }
    return std::nullopt;
}

std::optional<PowerStatus> SysfsPowerSupplies::Figures(bool& rescan)
{
    if (!folderRead_)
        return std::nullopt;
    bool anyLine = false, lineOnline = false;
    for (Attribute& line : lines_) {
        if (auto online = Number(line.Read())) {
            anyLine = true;
            lineOnline = lineOnline || *online != 0;
        }
    }
    std::vector<Battery*> present;
    bool discharging = false, charged = false;
    for (Battery& battery : batteries_) {
        // The state is read even where a line supply tells: a charger that
        // makes a supply of its own when plugged in shows first as a
        // battery that charges.
        std::string state = battery.status.Read().value_or("");
        if (state != battery.lastStatus)
            rescan = rescan || !battery.lastStatus.empty();
        battery.lastStatus = state;
        if (battery.present.Read() == "0")
            continue;
        present.push_back(&battery);
        discharging = discharging || state == "Discharging";
        charged = charged || state == "Charging" || state == "Full" || state == "Not charging";
    }

    PowerStatus status;
    if (!present.empty()) {
        if (anyLine)
            status.acLineStatus = lineOnline ? 1 : 0;
        else // no line supply listed: the batteries' states tell
            status.acLineStatus = discharging ? 0 : charged ? 1 : PowerStatus::kUnknown;
        double sum = 0;
        int counted = 0;
        for (Battery* battery : present) {
            if (auto percent = Percent(*battery)) {
                sum += *percent;
                ++counted;
            }
        }
        if (counted > 0)
            status.batteryLifePercent = static_cast<std::uint8_t>(std::lround(sum / counted));
    }
    // A kept file that cannot be read any more belongs to a supply that
    // went away.
    for (Attribute& line : lines_)
        rescan = rescan || line.Failed();
    for (Battery& battery : batteries_)
        for (Attribute* file : {&battery.present, &battery.status, &battery.capacity, &battery.energyNow,
                                &battery.energyFull, &battery.chargeNow, &battery.chargeFull})
            rescan = rescan || file->Failed();
    // Without a battery there is no level: a battery clock could never fire,
    // which the user is told, as with UPower's display device.
    if (present.empty())
        return std::nullopt;
    return status;
}

std::optional<PowerStatus> SysfsPowerSupplies::Read()
{
    if (!scanned_ || now_() >= nextScan_) {
        scanned_ = true;
        Scan();
    }
    bool rescan = false;
    auto status = Figures(rescan);
    if (!rescan)
        return status;
    Scan();
    return Figures(rescan);
}

std::optional<PowerStatus> ReadSysfsPowerStatus(const std::filesystem::path& root)
{
    return SysfsPowerSupplies(root).Read();
}

} // namespace quorvane::linux_backend
