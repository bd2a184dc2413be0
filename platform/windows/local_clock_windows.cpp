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
};

} // namespace

std::unique_ptr<LocalClock> CreateLocalClock() { return std::make_unique<SystemLocalClock>(); }

} // namespace quorvane::windows_backend
