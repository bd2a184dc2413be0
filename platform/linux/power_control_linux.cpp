#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/logind_power_control.h"
#include "platform/linux/logind_refusal.h"
#include "platform/linux/logind_session.h"

namespace quorvane::linux_backend {
namespace {

using Clock = std::chrono::steady_clock;

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kAutoSession = QStringLiteral("/org/freedesktop/login1/session/auto");

bool Replied(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }
bool IsNoReply(const QDBusMessage& reply)
{
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}

const char* const kLogindSilent = "the system's power service (logind) did not answer";

PowerOutcome OutcomeOf(const QDBusMessage& reply)
{
    return Replied(reply) ? PowerOutcome::Done()
                          : PowerOutcome::Refused(RefusalReason(reply.errorName(), reply.errorMessage()));
}

// Every operation is sent without waiting and its outcome comes back from
// the event loop, so a slow or hung logind never holds up the caller. The
// calls allow interactive authorization: where polkit wants a password the
// user gets its dialog instead of a silent refusal.
class LogindPowerControl : public PowerControl {
public:
    explicit LogindPowerControl(LogindTimeouts timeouts) : timeouts_(timeouts) {}

    bool HibernateAllowed() override { return Allowed(QStringLiteral("CanHibernate")); }
    bool ShutdownAllowed() override { return Allowed(QStringLiteral("CanPowerOff")); }
    std::string Unanswered() override { return unanswered_; }
    void Shutdown(PowerOutcomeHandler outcome) override { Manager(QStringLiteral("PowerOff"), std::move(outcome)); }
    void Restart(PowerOutcomeHandler outcome) override { Manager(QStringLiteral("Reboot"), std::move(outcome)); }
    void Hibernate(PowerOutcomeHandler outcome) override { Manager(QStringLiteral("Hibernate"), std::move(outcome)); }

    void LogOff(PowerOutcomeHandler outcome) override
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.operationMs);
        WithOwnSession(deadline, [this, deadline, outcome = std::move(outcome)](const QString& session,
                                                                                const QDBusMessage& failure) {
            if (session.isEmpty()) {
                // Only the lookup went out: nothing "may still happen".
                if (IsNoReply(failure))
                    return Report(outcome, PowerOutcome::Refused(kLogindSilent));
                return Report(outcome, OutcomeOf(failure));
            }
            system_.CallAsync(kLogindService, session, kLogindSession, QStringLiteral("Terminate"), {},
                              Remaining(deadline), Authorization::Interactive, &context_,
                              [outcome](const QDBusMessage& reply) { Report(outcome, OutcomeOf(reply)); });
        });
    }

    void Lock(PowerOutcomeHandler outcome) override
    {
        // logind hands the request to the desktop's locker; desktops that do
        // not listen to logind take it through their screen saver service.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.operationMs);
        auto fallBack = [this, deadline, outcome](const QDBusMessage& failure) {
            qCDebug(lcPlatform) << "logind did not lock:" << failure.errorName() << "; asking the screen saver";
            // Where logind said why it would not lock, that is the reason
            // told when no screen saver locks either.
            const bool logindRefused = failure.type() == QDBusMessage::ErrorMessage &&
                                       !ServiceAbsent(failure.errorName()) && !IsNoReply(failure);
            const std::string reason = logindRefused ? RefusalReason(failure.errorName(), failure.errorMessage())
                                                     : std::string("no screen locker answered");
            session_.CallAsync(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("Lock"), {},
                               std::max(Remaining(deadline), timeouts_.screenSaverMs), Authorization::Interactive,
                               &context_, [outcome, reason](const QDBusMessage& reply) {
                                   Report(outcome,
                                          Replied(reply) ? PowerOutcome::Done() : PowerOutcome::Refused(reason));
                               });
        };
        WithOwnSession(
            deadline, [this, deadline, outcome, fallBack](const QString& session, const QDBusMessage& failure) {
                if (session.isEmpty())
                    return fallBack(failure);
                system_.CallAsync(kLogindService, session, kLogindSession, QStringLiteral("Lock"), {},
                                  std::min(Remaining(deadline), timeouts_.sessionMs), Authorization::Interactive,
                                  &context_, [this, session, outcome, fallBack](const QDBusMessage& reply) {
                                      if (!Replied(reply))
                                          return fallBack(reply);
                                      QTimer::singleShot(timeouts_.lockCheckMs, &context_,
                                                         [this, session, outcome, fallBack] {
                                                             ConfirmLocked(session, outcome, fallBack);
                                                         });
                                  });
            });
    }

    // Where no locker listens to logind, its Lock succeeds and nothing
    // locks; the session's locked hint tells, or else the screen saver is
    // asked as well (a screen locked already stays locked).
    template <typename FallBack>
    void ConfirmLocked(const QString& session, const PowerOutcomeHandler& outcome, const FallBack& fallBack)
    {
        system_.CallAsync(kLogindService, session, QStringLiteral("org.freedesktop.DBus.Properties"),
                          QStringLiteral("Get"), {kLogindSession, QStringLiteral("LockedHint")}, timeouts_.questionMs,
                          Authorization::NonInteractive, &context_, [outcome, fallBack](const QDBusMessage& reply) {
                              const bool locked =
                                  Replied(reply) && !reply.arguments().isEmpty() &&
                                  qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
                              if (locked)
                                  return Report(outcome, PowerOutcome::Done());
                              // logind took the lock; that no locker followed
                              // is not logind's refusal, whatever the hint's
                              // reading gave.
                              fallBack(QDBusMessage());
                          });
    }

    // logind's policy decides who may power off; there is no privilege of
    // the process to enable.
    void EnableShutdownPrivilege() override {}

private:
    // Asked right before an operation, so never skipped because logind was
    // slow earlier. Only logind's own "no" (or no logind at all) forbids
    // the operation; when it cannot tell in time the operation is tried
    // and its outcome tells the user what happened.
    bool Allowed(const QString& method)
    {
        const QDBusMessage reply = system_.Exchange(kLogindService, kLogindPath, kLogindManager, method, {},
                                                    timeouts_.questionMs, SlowService::AskAnyway);
        unanswered_.clear();
        if (!Replied(reply)) {
            if (!ServiceAbsent(reply.errorName()))
                return true;
            unanswered_ = RefusalReason(reply.errorName(), reply.errorMessage());
            return false;
        }
        if (reply.arguments().isEmpty())
            return false;
        // "challenge": permitted once the user authenticates.
        const QString answer = reply.arguments().constFirst().toString();
        return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
    }

    void Manager(const QString& method, PowerOutcomeHandler outcome)
    {
        // The argument is logind's "interactive": it may ask the user.
        system_.CallAsync(
            kLogindService, kLogindPath, kLogindManager, method, {true}, timeouts_.operationMs,
            Authorization::Interactive, &context_,
            [outcome = std::move(outcome)](const QDBusMessage& reply) { Report(outcome, OutcomeOf(reply)); });
    }

    // Finds the login session of this process: `found` gets its object path,
    // or an empty path and the error that says why there is none.
    void WithOwnSession(Clock::time_point deadline, std::function<void(const QString&, const QDBusMessage&)> found)
    {
        // A lookup, not an operation: a logind that hangs here leaves the
        // rest of the time to the screen saver a lock falls back to. The
        // PID 0 is the caller, as logind sees it (also from a sandbox).
        system_.CallAsync(
            kLogindService, kLogindPath, kLogindManager, QStringLiteral("GetSessionByPID"), {0u},
            std::min(Remaining(deadline), timeouts_.sessionMs), Authorization::NonInteractive, &context_,
            [found = std::move(found)](const QDBusMessage& reply) {
                if (Replied(reply)) {
                    const QString path = reply.arguments().isEmpty()
                                             ? QString()
                                             : qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
                    if (path.isEmpty())
                        return found({}, reply.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSuchSession"),
                                                                QStringLiteral("no session")));
                    return found(path, {});
                }
                // Desktops that start programs in units of their own put them
                // outside any session; logind's "auto" then names the user's
                // display session.
                if (ServiceAbsent(reply.errorName()) || IsNoReply(reply))
                    return found({}, reply);
                found(kAutoSession, {});
            });
    }

    static int Remaining(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::max<long long>(left, 1));
    }

    LogindTimeouts timeouts_;
    std::string unanswered_;
    BusLink system_{Bus::System};
    BusLink session_{Bus::Session};
    // Pending calls belong to it, so none answers into a destroyed object.
    QObject context_;
};

} // namespace

std::unique_ptr<PowerControl> CreateLogindPowerControl(LogindTimeouts timeouts)
{
    return std::make_unique<LogindPowerControl>(timeouts);
}

std::unique_ptr<PowerControl> CreatePowerControl() { return CreateLogindPowerControl({}); }

} // namespace quorvane::linux_backend
