#pragma once

#include <string>

namespace quorvane {

// Where the program is and where its schedule file lives.
class DataFolder {
public:
    virtual ~DataFolder() = default;
    // The running program's full path (links resolved), as the system names
    // it: on Linux its bytes, whatever they are.
    virtual std::string ExecutablePath() = 0;
    // The folder part of a path, without a trailing separator.
    virtual std::string FolderOf(const std::string& path) = 0;
    // The folder of the schedule file for a program in executableFolder,
    // made when it is a folder of the program's own that is missing.
    virtual std::string ScheduleFolder(const std::string& executableFolder) = 0;
};

} // namespace quorvane
