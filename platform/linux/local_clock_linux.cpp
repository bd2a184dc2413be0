#include "platform/linux/local_clock_linux.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {

ZoneFollowingClock::ZoneFollowingClock(std::filesystem::path zoneFile, std::function<void()> loadZone)
    : zoneFile_(std::move(zoneFile)), loadZone_(std::move(loadZone)),
      watch_([this](int watch, const std::string& name) { Changed(watch, name); })
{
    // A new zone replaces the link by a rename, so its folder is watched.
    WatchLink();
}

void ZoneFollowingClock::Changed(int watch, const std::string& name)
{
    // Events of a watch given up may still be on their way.
    if (watch != -1 && watch != linkWatch_ && watch != targetWatch_)
        return;
    if (name.empty()) {
        changed_ = true;
        // The folder itself changed: its watch is made again, or, where the
        // folder is gone, the zone is loaded every second.
        if (watch == linkWatch_)
            relink_ = true;
        return;
    }
    if ((watch == linkWatch_ && name == zoneFile_.filename()) || (watch == targetWatch_ && name == target_.filename()))
        changed_ = true;
}

void ZoneFollowingClock::WatchLink()
{
    relink_ = false;
    const int watch = watch_.Add(zoneFile_.parent_path());
    if (watch != linkWatch_)
        watch_.Remove(linkWatch_);
    linkWatch_ = watch;
    watching_ = watch >= 0;
}

// A new release of the zone rules replaces the file the link names, which
// changes the zone as much as a new link does.
void ZoneFollowingClock::WatchTarget()
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(zoneFile_, error);
    const int watch = error ? -1 : watch_.Add(target.parent_path());
    if (targetWatch_ != watch && targetWatch_ != linkWatch_)
        watch_.Remove(targetWatch_);
    targetWatch_ = watch;
    target_ = target;
}

// Whether the zone just loaded is another one than the zone before: its
// rule, the zone file the link names, its standard offset or names differ
// (zones with and without summer time may share the last two). Summer time
// coming or going within a zone changes none of these.
bool ZoneFollowingClock::ZoneChosenAnew()
{
    const char* rule = std::getenv("TZ");
    std::string zone = std::string(rule ? rule : target_.string()) + '\n' + std::to_string(timezone) + '\n' +
                       tzname[0] + '\n' + tzname[1];
    const bool anew = !zone_.empty() && zone != zone_;
    zone_ = std::move(zone);
    return anew;
}

bool ZoneFollowingClock::ZoneFromEnvironment()
{
    const bool set = std::getenv("TZ") != nullptr;
    // Once more after TZ was removed, so that the file takes over.
    const bool fromEnvironment = set || zoneFromEnvironment_;
    zoneFromEnvironment_ = set;
    return fromEnvironment;
}

DateTime ZoneFollowingClock::Now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // localtime_r keeps the zone it was given; within a second the local
    // time is the one worked out already.
    const bool newSecond = seconds != computedFor_;
    if (newSecond || changed_) {
        bool zoneChosen = false;
        const bool fromEnvironment = newSecond && ZoneFromEnvironment();
        if (changed_ || fromEnvironment || (newSecond && !watching_)) {
            // The target is watched before the zone is loaded, so that no
            // change falls between the two.
            if (changed_ && relink_)
                WatchLink();
            if (changed_ && watching_)
                WatchTarget();
            changed_ = false;
            loadZone_();
            zoneChosen = ZoneChosenAnew();
        }
        computedFor_ = seconds;
        std::tm local{};
        localtime_r(&seconds, &local);
        parts_.year = local.tm_year + 1900;
        parts_.month = local.tm_mon + 1;
        parts_.day = local.tm_mday;
        parts_.hour = local.tm_hour;
        parts_.minute = local.tm_min;
        parts_.second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second
        // The zone's standard offset is the one tzset() left in `timezone`
        // (seconds west).
        const std::int64_t shift = local.tm_isdst > 0 ? static_cast<std::int64_t>(local.tm_gmtoff) + timezone : 0;
        // A zone chosen anew (on a computer set up in UTC, a user's own zone
        // in summer) moves the local time, but no clocks went forward or
        // back: the shift told goes on from where it stood.
        if (zoneChosen)
            daylightSavingBase_ = daylightSaving_ - shift;
        daylightSaving_ = shift + daylightSavingBase_;
    }
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    DateTimeParts p = parts_;
    p.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return EncodeDateTime(p);
}

// The boot-time clock goes on while the computer is suspended; the
// monotonic one stands still.
std::int64_t ZoneFollowingClock::SuspendedMilliseconds()
{
    timespec boot{}, monotonic{};
    if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || clock_gettime(CLOCK_MONOTONIC, &monotonic) != 0)
        return 0;
    const std::int64_t ns = (static_cast<std::int64_t>(boot.tv_sec) - monotonic.tv_sec) * 1'000'000'000 +
                            (static_cast<std::int64_t>(boot.tv_nsec) - monotonic.tv_nsec);
    return ns > 0 ? ns / 1'000'000 : 0;
}

// As of the moment Now() last gave, which a tick asks first.
std::int64_t ZoneFollowingClock::DaylightSavingSeconds() { return daylightSaving_; }

std::unique_ptr<LocalClock> CreateLocalClock()
{
    // Without TZ, tzset() loads /etc/localtime again when it was replaced.
    return std::make_unique<ZoneFollowingClock>("/etc/localtime", [] { tzset(); });
}

} // namespace quorvane::linux_backend
