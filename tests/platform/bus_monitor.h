#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "private_bus.h"

namespace quorvane::testing {

// One message as it crossed the bus, with the header flags that the
// receiving service cannot see through dbusmock.
struct SeenMessage {
    std::string member;
    std::uint8_t flags = 0;
    static constexpr std::uint8_t kNoReplyExpected = 0x1;
    static constexpr std::uint8_t kAllowInteractiveAuthorization = 0x4;
};

// dbus-monitor on one of the private buses, capturing the method calls whose
// member is named (and a probe call of its own, to know that it listens).
class BusMonitor {
public:
    BusMonitor(PrivateBuses& buses, BusKind bus, const std::vector<std::string>& members);
    ~BusMonitor();
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;
    // Empty when it listens; otherwise what failed.
    const std::string& Error() const { return error_; }
    // The calls captured so far, waiting up to waitMs for at least `count`.
    std::vector<SeenMessage> Seen(std::size_t count, int waitMs = 10000);

private:
    bool ReadAvailable(int waitMs);

    PrivateBuses& buses_;
    BusKind bus_;
    ChildProcess monitor_;
    int fd_ = -1;
    std::string buffer_;
    std::size_t parsed_ = 0;
    std::vector<SeenMessage> seen_;
    std::string error_;
};

} // namespace quorvane::testing
