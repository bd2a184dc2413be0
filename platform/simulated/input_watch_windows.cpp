#include "platform/simulated/input_watch.h"

namespace quorvane {

// Scripts drive the simulated machine on Windows as well; there every
// question reads the file afresh.
struct InputWatch::State {};

InputWatch::InputWatch(const std::filesystem::path&) {}

InputWatch::~InputWatch() = default;

bool InputWatch::TakeChange(const std::string&) { return true; }

} // namespace quorvane
