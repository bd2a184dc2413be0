#pragma once

#include <string>

namespace quorvane::linux_backend {

// What decides where the schedule file lives.
struct DataFolderFacts {
    std::string executableFolder;
    bool executableFolderWritable = false;
    bool holdsScheduleFile = false;
    std::string dataHome; // $XDG_DATA_HOME when it is an absolute path, else empty
    std::string home;     // the user's home folder, else empty
};

// Beside the executable when that folder is writable or already holds the
// schedule file (a portable copy); otherwise the user's data folder
// <data home>/Ostrevant/Quorvane, the data home being ~/.local/share when
// $XDG_DATA_HOME is not set. Without any home the executable's folder.
std::string ChooseDataFolder(const DataFolderFacts& facts);

} // namespace quorvane::linux_backend
