#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/contract/single_instance.h"

namespace quorvane {

// The running instance's answer to a request of a later start of the same
// user, sent through the single-instance guard.
std::string AnswerInstanceRequest(const std::string& request);

// What came of claiming the guard, and of the request put to the running
// instance when it was held.
struct InstanceContact {
    InstanceClaim claim;
    std::optional<std::string> reply; // the running instance's answer
    std::string error;                // why there is none
};

// The guard may be held for a moment by a clock command, which answers no
// request and lets go at once: a request refused at once is put again, to
// whoever holds the guard then, or the guard is claimed (with the instance
// that `again` gives). One that waited for an answer in vain is not put
// again.
InstanceContact ClaimOrPut(SingleInstance& first, const std::function<SingleInstance&()>& again,
                           const std::string& name, const std::string& request);

// A later start asked the running instance to bring its window forward:
// none when it did, else why not, in words.
std::optional<std::string> UndeliveredShowRequest(const InstanceContact& contact);

} // namespace quorvane
