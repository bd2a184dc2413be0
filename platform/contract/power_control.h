#pragma once

namespace quorvane {

// The system's power and session calls. None of them reports a failure:
// the callers never learn whether the operation took place.
class PowerControl {
public:
    virtual ~PowerControl() = default;
    virtual bool HibernateAllowed() = 0;
    virtual bool ShutdownAllowed() = 0;
    virtual void Shutdown() = 0;
    virtual void Restart() = 0;
    virtual void LogOff() = 0;
    virtual void Lock() = 0;
    virtual void Hibernate() = 0;
    virtual void EnableShutdownPrivilege() = 0;
};

} // namespace quorvane
