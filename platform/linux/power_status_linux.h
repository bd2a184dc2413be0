#pragma once

#include <QVariantMap>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/power_status.h"

namespace quorvane::linux_backend {

class BusLink;
class UPowerWatch;

// Shared with the other systems' readings.
using quorvane::TrustedBatteryReading;

// The battery figures of UPower's display device (its properties) and
// UPower's OnBattery (none when it could not be read); none when they give
// no real battery level, or when there is no battery at all.
std::optional<PowerStatus> UPowerReading(const QVariantMap& displayDevice, std::optional<bool> onBattery);

// The kernel's power supply class folder (normally /sys/class/power_supply),
// read as a reading of the battery needs it. The files a reading needs stay
// open and are read again from their start: the folder's scan costs a dozen
// system calls and more per supply, and supplies come and go rarely (a
// battery put in, a charger or a dock plugged). So the folder is scanned
// again only after `rescanPause`, which bounds how late a new supply is
// found, and at once when a kept file can no longer be read (its supply
// went) or a battery's state changed (a charger plugged in may be a new
// supply). No value when the folder cannot be read.
class SysfsPowerSupplies {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit SysfsPowerSupplies(std::filesystem::path root,
                                std::chrono::steady_clock::duration rescanPause = std::chrono::seconds(60),
                                std::function<TimePoint()> now = std::chrono::steady_clock::now);
    std::optional<PowerStatus> Read();

    // One attribute file kept open; none where it is missing.
    class Attribute {
    public:
        explicit Attribute(const std::filesystem::path& path);
        Attribute(Attribute&& other) noexcept;
        Attribute& operator=(Attribute&&) = delete;
        ~Attribute();
        bool Open() const { return fd_ >= 0; }
        // True once a read failed.
        bool Failed() const { return failed_; }
        std::optional<std::string> Read();

    private:
        int fd_ = -1;
        bool failed_ = false;
    };

private:
    struct Battery {
        Attribute present, status, capacity, energyNow, energyFull, chargeNow, chargeFull;
        std::string lastStatus;
    };

    void Scan();
    std::optional<PowerStatus> Figures(bool& rescan);
    static std::optional<double> Percent(Battery& battery);

    std::filesystem::path root_;
    std::chrono::steady_clock::duration rescanPause_;
    std::function<TimePoint()> now_;
    TimePoint nextScan_{};
    bool scanned_ = false, folderRead_ = false;
    std::vector<Battery> batteries_;
    std::vector<Attribute> lines_;
};

// One reading of the folder, scanned afresh.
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
    SysfsPowerSupplies sysfs_;
};

} // namespace quorvane::linux_backend
