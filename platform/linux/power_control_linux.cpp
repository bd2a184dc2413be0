#include <cstdio>

#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

// Until the logind back end exists: refuses everything and says so.
class UnavailablePowerControl : public PowerControl {
public:
    bool HibernateAllowed() override { return false; }
    bool ShutdownAllowed() override { return false; }
    void Shutdown() override { Unavailable("shutdown"); }
    void Restart() override { Unavailable("restart"); }
    void LogOff() override { Unavailable("log off"); }
    void Lock() override { Unavailable("lock"); }
    void Hibernate() override { Unavailable("hibernate"); }
    void EnableShutdownPrivilege() override {}

private:
    static void Unavailable(const char* what) { std::fprintf(stderr, "quorvane: %s is not available\n", what); }
};

} // namespace

std::unique_ptr<PowerControl> CreatePowerControl() { return std::make_unique<UnavailablePowerControl>(); }

} // namespace quorvane::linux_backend
