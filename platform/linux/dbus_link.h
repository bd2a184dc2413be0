#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>

class QObject;

// Failures of system calls are never shown to the user; they can be seen with
// QT_LOGGING_RULES="quorvane.platform.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace quorvane::linux_backend {

enum class Bus { System, Session };

// Reply limits, short enough that a service that does not answer never
// freezes the user interface for long.
constexpr int kQueryTimeoutMs = 1000;
constexpr int kIdleQueryTimeoutMs = 500;

// What a call does when its service let an earlier call time out. Readings
// taken on every tick leave such a service alone for a while; a question
// asked before carrying out an operation is always put.
enum class SlowService { LeaveAlone, AskAnyway };

// Whether the service may show the user an authorization dialog (polkit's
// password prompt) before it answers.
enum class Authorization { NonInteractive, Interactive };

// A private connection to one message bus, opened on first use and opened
// again after it was lost (at most every few seconds).
class BusLink {
public:
    explicit BusLink(Bus bus);
    ~BusLink();
    BusLink(const BusLink&) = delete;
    BusLink& operator=(const BusLink&) = delete;

    // A blocking call that waits at most timeoutMs. No value when the bus,
    // the service or the call failed; the failure goes to the debug log.
    std::optional<QDBusMessage> Call(const QString& service, const QString& path, const QString& interface,
                                     const QString& method, const QVariantList& args, int timeoutMs,
                                     SlowService slow = SlowService::LeaveAlone);

    // The same, answering with the reply or the error message itself; a
    // missing bus or a skipped call is an error named
    // org.freedesktop.DBus.Error.Disconnected or .NoReply.
    QDBusMessage Exchange(const QString& service, const QString& path, const QString& interface, const QString& method,
                          const QVariantList& args, int timeoutMs, SlowService slow);

    // Sends a call and returns at once; `done` receives the reply or the
    // error from the event loop of this thread, at most timeoutMs later, or
    // at once when there is no bus. Nothing is delivered once `context` is
    // gone.
    void CallAsync(const QString& service, const QString& path, const QString& interface, const QString& method,
                   const QVariantList& args, int timeoutMs, Authorization authorization, QObject* context,
                   std::function<void(const QDBusMessage&)> done);

    // One property, unwrapped from its variant.
    std::optional<QVariant> Property(const QString& service, const QString& path, const QString& interface,
                                     const QString& name, int timeoutMs);

    // All properties of one interface of an object.
    std::optional<QVariantMap> AllProperties(const QString& service, const QString& path, const QString& interface,
                                             int timeoutMs);

    // The open connection, opened now if need be; none without a bus.
    std::optional<QDBusConnection> Connection();

private:
    void Drop();

    Bus bus_;
    QString name_;
    // Services that let a reading time out are left alone for a while, so
    // that a hung service does not cost a timeout on every tick.
    QHash<QString, std::chrono::steady_clock::time_point> silentUntil_;
    bool open_ = false;
    std::chrono::steady_clock::time_point nextAttempt_{};
};

// Unwraps a value that came in a D-Bus variant.
QVariant Unwrapped(const QVariant& value);

} // namespace quorvane::linux_backend
