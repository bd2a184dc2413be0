#pragma once

#include <string>

namespace quorvane {

// The entry that makes the desktop start the program, hidden, at logon.
class StartAtLogon {
public:
    virtual ~StartAtLogon() = default;
    // False also when the entry's place cannot be read.
    virtual bool IsRegistered() = 0;
    // Starts the quoted executable path followed by " /auto".
    // Throws AppError "Failed to set data for 'Quorvane'" when it cannot write.
    virtual void Register(const std::string& executablePath) = 0;
    // Nothing happens when there is no entry.
    virtual void Unregister() = 0;
};

} // namespace quorvane
