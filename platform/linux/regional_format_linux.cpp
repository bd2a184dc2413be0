#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

#include "platform/linux/linux_backends.h"
#include "platform/linux/locale_time_format.h"

namespace quorvane::linux_backend {
namespace {

// The name that LC_TIME takes from the environment, by POSIX's precedence.
std::string LcTimeName()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return value;
    return "C";
}

LocaleTimeInfo ReadUserLocale()
{
    LocaleTimeInfo info;
    info.name = LcTimeName();
    // A locale that is not installed cannot be opened; the C defaults stand.
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        info.name = std::string("C"); // not from a literal: GCC 12 warns falsely (-Wrestrict)
        return info;
    }
    info.dateFormat = nl_langinfo_l(D_FMT, locale);
    info.timeFormat = nl_langinfo_l(T_FMT, locale);
    info.timeFormatAmPm = nl_langinfo_l(T_FMT_AMPM, locale);
    info.am = nl_langinfo_l(AM_STR, locale);
    info.pm = nl_langinfo_l(PM_STR, locale);
    freelocale(locale);
    return info;
}

// The user's LC_TIME is fixed for the life of the process, so it is read
// once.
class LocaleRegionalFormat : public RegionalFormatSource {
public:
    RegionalFormat Current() override
    {
        std::call_once(once_, [this] { format_ = RegionalFormatFromLocale(ReadUserLocale()); });
        return format_;
    }

private:
    std::once_flag once_;
    RegionalFormat format_;
};

} // namespace

std::unique_ptr<RegionalFormatSource> CreateRegionalFormatSource() { return std::make_unique<LocaleRegionalFormat>(); }

} // namespace quorvane::linux_backend
