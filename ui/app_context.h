#pragma once

#include <string>

#include "core/schedule_table.h"
#include "platform/contract/platform.h"
#include "storage/schedule_file.h"

namespace quorvane {

// What the windows share of the running program; one instance, made at
// start-up and alive until the process ends.
struct AppContext {
    Platform* platform = nullptr;
    MessageBoxes* boxes = nullptr;  // shown, or logged by the simulated machine
    ScheduleTable* table = nullptr; // owned by the main window
    std::string executablePath;
    std::string executableFolder;
    std::string dataFolder; // of the schedule file: beside the executable, or the user's data folder
    std::string listFileName;

    RegionalFormat Format() const { return platform->regionalFormat->Current(); }
    DateTime Now() const { return platform->clock->Now(); }
    void Save() const { SaveOperationsList(*table, listFileName); }
};

} // namespace quorvane
