#pragma once

#include <string>

namespace quorvane {

// The running instance's answer to a request of a later start of the same
// user, sent through the single-instance guard.
std::string AnswerInstanceRequest(const std::string& request);

} // namespace quorvane
