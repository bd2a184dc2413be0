#pragma once

#include <string>

#include "core/schedule_table.h"

namespace quorvane {

// The schedule file's full path: the executable's folder (no trailing
// separator) followed by the separator and "operations.list".
std::string ListFileNameFor(const std::string& executableFolder);

// Writes every data row of the table to the file, whole: a byte-order mark,
// eleven comma-separated fields per line, CR LF after every line. The
// previous file stays complete until the new one has been written.
// Throws AppError "Cannot create file \"<path>\". <reason>" or
// "Stream write error".
void SaveOperationsList(const ScheduleTable& table, const std::string& listFileName);

// Resets the table to its header and blank row, then loads the file if it
// exists. Throws AppError "File is empty", "Cannot open file \"<path>\".
// <reason>" or ConversionError "'<text>' is not a valid integer value".
void LoadScheduleFile(ScheduleTable& table, const std::string& listFileName);

} // namespace quorvane
