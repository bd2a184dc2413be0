#include "core/date_time_values.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

class SystemLocalClock : public LocalClock {
public:
    DateTime Now() override
    {
        SYSTEMTIME local{};
        GetLocalTime(&local);
        DateTimeParts p;
        p.year = local.wYear;
        p.month = local.wMonth;
        p.day = local.wDay;
        p.hour = local.wHour;
        p.minute = local.wMinute;
        p.second = local.wSecond;
        p.millisecond = local.wMilliseconds;
        return EncodeDateTime(p);
    }

    // The tick count goes on while the computer sleeps or hibernates; the
    // unbiased interrupt time stands still.
    std::int64_t SuspendedMilliseconds() override
    {
        ULONGLONG unbiased = 0; // 100-nanosecond units
        if (!QueryUnbiasedInterruptTime(&unbiased))
            return 0;
        const auto ms = static_cast<std::int64_t>(GetTickCount64()) - static_cast<std::int64_t>(unbiased / 10'000);
        return ms > 0 ? ms : 0;
    }

    std::int64_t DaylightSavingSeconds() override
    {
        TIME_ZONE_INFORMATION zone{};
        if (GetTimeZoneInformation(&zone) != TIME_ZONE_ID_DAYLIGHT)
            return 0;
        // The bias is in minutes, and negative where the clocks go forward.
        return -static_cast<std::int64_t>(zone.DaylightBias) * 60;
    }
};

} // namespace

std::unique_ptr<LocalClock> CreateLocalClock() { return std::make_unique<SystemLocalClock>(); }

} // namespace quorvane::windows_backend
