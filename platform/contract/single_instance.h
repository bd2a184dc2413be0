#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

struct InstanceClaim {
    enum class Result { Acquired, AlreadyRunning, Failed };
    Result result = Result::Failed;
    std::uint32_t errorCode = 0; // the system's error number when Failed
};

// The per-user marker of a running instance, held until the process ends.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    virtual InstanceClaim Claim(const std::string& name) = 0;
};

} // namespace quorvane
