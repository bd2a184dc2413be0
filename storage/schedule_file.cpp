#include "storage/schedule_file.h"

#include "platform/contract/app_error.h"

namespace quorvane {

// Placeholder until the file codec lands.
std::string ListFileNameFor(const std::string& executableFolder) { return executableFolder + "/operations.list"; }
void SaveOperationsList(const ScheduleTable&, const std::string&) { throw AppError("schedule file not built yet"); }
void LoadScheduleFile(ScheduleTable& table, const std::string&) { table.Reset(); }

} // namespace quorvane
