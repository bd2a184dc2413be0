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
    // False when the system could not name the executable (a path longer
    // than it names): its folder is then no folder of the program's.
    bool executableFolderKnown = true;
};

// Beside the executable when that folder already holds the schedule
// file, or is writable and no folder of installed programs (a
// portable copy); otherwise the user's data folder
// <data home>/Ostrevant/Quorvane, the data home being ~/.local/share when
// $XDG_DATA_HOME is not set, and also when the executable's folder is not
// known. A program under /usr, /bin or /sbin is installed for every user
// even where the user (root) may write there, and a bin folder (such as
// ~/.local/bin) holds programs, not their data. Without any home the
// executable's folder.
std::string ChooseDataFolder(const DataFolderFacts& facts);

} // namespace quorvane::linux_backend
