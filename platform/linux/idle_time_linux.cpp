#include "platform/linux/idle_time_linux.h"

#include <algorithm>
#include <limits>

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

std::int32_t Clamp(std::int64_t ms)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

FirstWorkingIdleTime::FirstWorkingIdleTime(std::vector<std::unique_ptr<IdleReading>> readings,
                                           std::chrono::milliseconds retryPause)
    : readings_(std::move(readings)), retryPause_(retryPause)
{
}

std::optional<std::int32_t> FirstWorkingIdleTime::IdleMilliseconds()
{
    if (current_) {
        if (auto ms = BetterThanCurrent())
            return Clamp(*ms);
        if (auto ms = current_->Read())
            return Clamp(*ms);
        qCDebug(lcPlatform) << "idle time from" << current_->Name().c_str() << "failed; looking again";
        current_ = nullptr;
    } else if (nextSearch_ && std::chrono::steady_clock::now() < *nextSearch_) {
        return std::nullopt;
    }
    for (auto& reading : readings_) {
        if (auto ms = reading->Read()) {
            current_ = reading.get();
            worked_.insert(current_);
            nextSearch_.reset();
            nextBetter_ = std::chrono::steady_clock::now() + retryPause_;
            qCDebug(lcPlatform) << "idle time from" << reading->Name().c_str();
            return Clamp(*ms);
        }
    }
    qCDebug(lcPlatform) << "no idle time source works on this desktop";
    nextSearch_ = std::chrono::steady_clock::now() + retryPause_;
    return std::nullopt;
}

// A source that answered once and then failed (a reply that came late) is
// asked again after retryPause while a lesser one stands in (a service that
// timed out is skipped by the bus link for half a minute first): the logind
// hint, coarse and set only once the screen blanks, must not stay for the
// rest of the run because GNOME's monitor was slow once.
std::optional<std::int64_t> FirstWorkingIdleTime::BetterThanCurrent()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextBetter_)
        return std::nullopt;
    nextBetter_ = now + retryPause_;
    for (auto& reading : readings_) {
        if (reading.get() == current_)
            break;
        if (!worked_.contains(reading.get()))
            continue;
        if (auto ms = reading->Read()) {
            qCDebug(lcPlatform) << "idle time from" << reading->Name().c_str() << "again";
            current_ = reading.get();
            return ms;
        }
    }
    return std::nullopt;
}

std::string FirstWorkingIdleTime::CurrentName() const { return current_ ? current_->Name() : std::string(); }

std::unique_ptr<IdleTimeSource> CreateIdleTimeSource()
{
    auto session = std::make_shared<BusLink>(Bus::Session);
    std::vector<std::unique_ptr<IdleReading>> readings;
    readings.push_back(CreateX11IdleReading());
    readings.push_back(CreateMutterIdleReading(session));
    readings.push_back(CreateScreenSaverIdleReading(session));
    readings.push_back(CreateLogindIdleReading(std::make_shared<BusLink>(Bus::System)));
    return std::make_unique<FirstWorkingIdleTime>(std::move(readings));
}

} // namespace quorvane::linux_backend
