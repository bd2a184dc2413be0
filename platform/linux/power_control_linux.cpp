#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/logind_session.h"

namespace quorvane::linux_backend {
namespace {

// Power and session calls through logind on the system bus. Every call is
// non-interactive: logind neither asks the desktop's other programs nor
// the user, and a refusal ends silently.
class LogindPowerControl : public PowerControl {
public:
    bool HibernateAllowed() override { return Allowed(QStringLiteral("CanHibernate")); }
    bool ShutdownAllowed() override { return Allowed(QStringLiteral("CanPowerOff")); }
    void Shutdown(PowerOutcomeHandler outcome) override { Manager(QStringLiteral("PowerOff"), outcome); }
    void Restart(PowerOutcomeHandler outcome) override { Manager(QStringLiteral("Reboot"), outcome); }
    void Hibernate(PowerOutcomeHandler outcome) override { Manager(QStringLiteral("Hibernate"), outcome); }

    void LogOff(PowerOutcomeHandler outcome) override
    {
        auto session = OwnSessionPath(system_);
        const bool done = session && system_.Call(kLogindService, *session, kLogindSession, QStringLiteral("Terminate"),
                                                  {}, kOperationTimeoutMs);
        Report(outcome, done ? PowerOutcome::Done() : PowerOutcome::Refused("the session manager did not answer"));
    }

    void Lock(PowerOutcomeHandler outcome) override
    {
        // logind hands the request to the desktop's locker; desktops that do
        // not listen to logind take it through their screen saver service.
        if (auto session = OwnSessionPath(system_)) {
            if (system_.Call(kLogindService, *session, kLogindSession, QStringLiteral("Lock"), {}, kOperationTimeoutMs))
                return Report(outcome, PowerOutcome::Done());
        }
        const bool done =
            session_
                .Call(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Lock"), {}, kOperationTimeoutMs)
                .has_value();
        Report(outcome, done ? PowerOutcome::Done() : PowerOutcome::Refused("no screen locker answered"));
    }

    // logind's policy decides who may power off; there is no privilege of
    // the process to enable.
    void EnableShutdownPrivilege() override {}

private:
    bool Allowed(const QString& method)
    {
        auto reply = system_.Call(kLogindService, kLogindPath, kLogindManager, method, {}, kQueryTimeoutMs);
        if (!reply || reply->arguments().isEmpty())
            return false;
        // "challenge": permitted once the user authenticates.
        const QString answer = reply->arguments().constFirst().toString();
        return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
    }

    void Manager(const QString& method, const PowerOutcomeHandler& outcome)
    {
        const bool done =
            system_.Call(kLogindService, kLogindPath, kLogindManager, method, {false}, kOperationTimeoutMs).has_value();
        Report(outcome, done ? PowerOutcome::Done() : PowerOutcome::Refused("the system did not allow it"));
    }

    BusLink system_{Bus::System};
    BusLink session_{Bus::Session};
};

} // namespace

std::unique_ptr<PowerControl> CreatePowerControl() { return std::make_unique<LogindPowerControl>(); }

} // namespace quorvane::linux_backend
