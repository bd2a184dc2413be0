#include "core/date_time_text.h"

#include "platform/contract/app_error.h"

namespace quorvane {

// Placeholder until the regional texts land.
std::string DateTimeText(DateTime, const RegionalFormat&) { throw AppError("date-time texts not built yet"); }
std::string TimeText(DateTime, const RegionalFormat&) { throw AppError("date-time texts not built yet"); }
std::string DaysText(const std::array<bool, 7>&) { throw AppError("date-time texts not built yet"); }
DateTime StrToDateTime(const std::string&, const RegionalFormat&) { throw AppError("date-time texts not built yet"); }
DateTime StrToTime(const std::string&, const RegionalFormat&) { throw AppError("date-time texts not built yet"); }

} // namespace quorvane
