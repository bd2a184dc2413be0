#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/contract/idle_time.h"

namespace quorvane::linux_backend {

class BusLink;

// One way of learning the milliseconds since the last input; no value when
// it does not work on this desktop.
class IdleReading {
public:
    virtual ~IdleReading() = default;
    virtual std::string Name() const = 0;
    virtual std::optional<std::int64_t> Read() = 0;
};

// The X11 screen-saver extension, on an X11 session only.
std::unique_ptr<IdleReading> CreateX11IdleReading();
// GNOME's org.gnome.Mutter.IdleMonitor on the session bus.
std::unique_ptr<IdleReading> CreateMutterIdleReading(std::shared_ptr<BusLink> sessionBus);
// org.freedesktop.ScreenSaver's GetSessionIdleTime on the session bus (KDE).
std::unique_ptr<IdleReading> CreateScreenSaverIdleReading(std::shared_ptr<BusLink> sessionBus);
// The idle hint of the login session, as logind keeps it.
std::unique_ptr<IdleReading> CreateLogindIdleReading(std::shared_ptr<BusLink> systemBus);

// Uses the first reading that works, keeps it while it works and looks
// again, in order, as soon as it fails; one above it that worked before
// is asked again after each retryPause (a timed-out service is first
// skipped by the bus link for half a minute). When none works it tries again
// after retryPause, so that a desktop without any source costs nothing
// on every tick.
class FirstWorkingIdleTime : public IdleTimeSource {
public:
    explicit FirstWorkingIdleTime(std::vector<std::unique_ptr<IdleReading>> readings,
                                  std::chrono::milliseconds retryPause = std::chrono::seconds(10));
    std::optional<std::int32_t> IdleMilliseconds() override;
    // The name of the reading in use; empty when there is none.
    std::string CurrentName() const;

private:
    std::vector<std::unique_ptr<IdleReading>> readings_;
    std::chrono::milliseconds retryPause_;
    std::optional<std::int64_t> BetterThanCurrent();

    IdleReading* current_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> nextSearch_;
    // The readings that answered at some time, and when those above the
    // current one are asked again.
    std::set<const IdleReading*> worked_;
    std::chrono::steady_clock::time_point nextBetter_;
};

} // namespace quorvane::linux_backend
