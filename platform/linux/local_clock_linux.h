#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "core/date_time_values.h"
#include "platform/contract/local_clock.h"
#include "platform/linux/folder_watch.h"

namespace quorvane::linux_backend {

// The local time, following a change of the time zone without a restart.
// The zone comes from TZ when it is set, read again every second (that
// costs no file access); else from the zone file, loaded again only when a
// watch on its folder, and on the folder of the file it links to, tells of
// a change. Without a watch the zone is loaded again every second.
class ZoneFollowingClock : public LocalClock {
public:
    ZoneFollowingClock(std::filesystem::path zoneFile, std::function<void()> loadZone);
    DateTime Now() override;
    std::int64_t SuspendedMilliseconds() override;
    std::int64_t DaylightSavingSeconds() override;

private:
    void Changed(int watch, const std::string& name);
    void WatchLink();
    void WatchTarget();
    bool ZoneFromEnvironment();
    bool ZoneChosenAnew();

    std::filesystem::path zoneFile_;
    std::function<void()> loadZone_;
    FolderWatch watch_;
    int linkWatch_ = -1, targetWatch_ = -1;
    std::filesystem::path target_;
    bool watching_ = false;
    bool relink_ = false;
    bool changed_ = true;
    bool zoneFromEnvironment_ = false;
    std::time_t computedFor_ = -1;
    DateTimeParts parts_;
    std::int64_t daylightSaving_ = 0;
    std::int64_t daylightSavingBase_ = 0;
    std::string zone_;
};

} // namespace quorvane::linux_backend
