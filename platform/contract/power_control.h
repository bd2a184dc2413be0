#pragma once

#include <functional>
#include <string>

namespace quorvane {

// How a power or session call ended. `reason` says in plain words, without
// the operation's name, why it did not happen ("the system asks for an
// administrator's permission").
struct PowerOutcome {
    bool done = true;
    std::string reason;

    static PowerOutcome Done() { return {}; }
    static PowerOutcome Refused(std::string why) { return {false, std::move(why)}; }
};

// Receives the outcome of one call: exactly once, on the GUI thread, either
// before the call returns or later from the event loop. May be empty.
using PowerOutcomeHandler = std::function<void(const PowerOutcome&)>;

// The system's power and session calls. The operations start the call and
// return without waiting for the system; the outcome follows.
class PowerControl {
public:
    virtual ~PowerControl() = default;
    virtual bool HibernateAllowed() = 0;
    virtual bool ShutdownAllowed() = 0;
    // Why the last of those questions said no when the system's power
    // service could not be asked at all; empty when it answered.
    virtual std::string Unanswered() { return {}; }
    virtual void Shutdown(PowerOutcomeHandler outcome) = 0;
    virtual void Restart(PowerOutcomeHandler outcome) = 0;
    virtual void LogOff(PowerOutcomeHandler outcome) = 0;
    virtual void Lock(PowerOutcomeHandler outcome) = 0;
    virtual void Hibernate(PowerOutcomeHandler outcome) = 0;
    virtual void EnableShutdownPrivilege() = 0;
};

// Hands the outcome to a handler that may be empty.
inline void Report(const PowerOutcomeHandler& handler, const PowerOutcome& outcome)
{
    if (handler)
        handler(outcome);
}

} // namespace quorvane
