#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace quorvane {

// Tells whether an input file of the simulated machine may have changed
// since it was last read, so that a reading keeps its copy otherwise. Where
// the folder cannot be watched, every question reads afresh.
class InputWatch {
public:
    explicit InputWatch(const std::filesystem::path& folder);
    ~InputWatch();
    InputWatch(const InputWatch&) = delete;
    InputWatch& operator=(const InputWatch&) = delete;

    // True when `name` may differ from what was last read of it; from then
    // on it counts as read, so this is asked just before reading it.
    bool TakeChange(const std::string& name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quorvane
