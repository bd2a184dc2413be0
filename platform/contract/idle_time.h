#pragma once

#include <cstdint>
#include <optional>

namespace quorvane {

// Milliseconds since the last keyboard or mouse input of the user's session.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    // No value when the system cannot tell.
    virtual std::optional<std::int32_t> IdleMilliseconds() = 0;
};

} // namespace quorvane
