#pragma once

#include <string>

namespace quorvane {

// Hands a web address to the desktop. Failures are not reported.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    virtual void Open(const std::string& address) = 0;
};

} // namespace quorvane
