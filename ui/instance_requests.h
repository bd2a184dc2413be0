#pragma once

#include <optional>
#include <string>

namespace quorvane {

class SingleInstance;

// The running instance's answer to a request of a later start of the same
// user, sent through the single-instance guard.
std::string AnswerInstanceRequest(const std::string& request);

// A later start asks the running instance to bring its window forward:
// none when it did, else why not, in words.
std::optional<std::string> ShowRunningInstance(SingleInstance& instance);

} // namespace quorvane
