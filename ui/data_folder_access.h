#pragma once

#include <optional>
#include <string>

namespace quorvane {

class FolderAccess;

// The schedule file's folder as the system names it: the root when the
// folder's name is empty.
std::string ScheduleFolderName(const std::string& dataFolder);

// Why the schedule file's folder cannot be used, in the access box's words
// (it names the folder, also one that could not be made); none when it may
// be read and written.
std::optional<std::string> FolderAccessRefusal(FolderAccess& access, const std::string& dataFolder);

} // namespace quorvane
