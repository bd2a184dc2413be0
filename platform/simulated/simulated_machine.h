#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/simulated/input_watch.h"

namespace quorvane {

// A scripted machine that never touches the real one. Its inputs are files
// in one folder, read again at a question when they may have changed since;
// its output is calls.log in the same folder, one line per event, flushed at
// once.
class SimulatedMachine {
public:
    explicit SimulatedMachine(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }

    void Log(const std::string& line) const;
    std::optional<std::string> ReadInput(const std::string& name) const;
    bool Flag(const std::string& name, bool fallback) const;
    // The reason for refusing the operation ("shutdown", "lock", ...) when
    // the file `fail` names it.
    std::optional<std::string> Refusal(const std::string& operation) const;

private:
    struct Input {
        std::string name;
        std::filesystem::path path;
        std::optional<std::string> content; // as last read; none when missing
    };
    Input& InputOf(const std::string& name) const;
    std::optional<std::string> ReadFile(const std::filesystem::path& path) const;

    std::filesystem::path folder_;
    // The tick asks for two inputs every second: their paths are built once,
    // and one unbuffered stream is opened again for every read, so that
    // neither path parsing nor a stream's locale set-up recurs.
    mutable std::vector<Input> inputs_;
    mutable std::ifstream input_;
    std::unique_ptr<InputWatch> watch_;
};

// Replaces the power, idle, battery, message box, address and system event parts of the
// platform with the simulated machine's; the rest stays native.
void InstallSimulatedMachine(Platform& platform, std::shared_ptr<SimulatedMachine> machine);

} // namespace quorvane
