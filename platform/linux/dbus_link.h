#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>

// Failures of system calls are never shown to the user; they can be seen with
// QT_LOGGING_RULES="quorvane.platform.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace quorvane::linux_backend {

enum class Bus { System, Session };

// Reply limits, short enough that a service that does not answer never
// freezes the user interface for long.
constexpr int kQueryTimeoutMs = 1000;
constexpr int kOperationTimeoutMs = 3000;
constexpr int kIdleQueryTimeoutMs = 500;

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
                                     const QString& method, const QVariantList& args, int timeoutMs);

    // One property, unwrapped from its variant.
    std::optional<QVariant> Property(const QString& service, const QString& path, const QString& interface,
                                     const QString& name, int timeoutMs);

    // All properties of one interface of an object.
    std::optional<QVariantMap> AllProperties(const QString& service, const QString& path, const QString& interface,
                                             int timeoutMs);

private:
    std::optional<QDBusConnection> Connection();
    void Drop();

    Bus bus_;
    QString name_;
    // Services that let a call time out are left alone for a while, so that
    // a hung service does not cost a timeout on every tick.
    QHash<QString, std::chrono::steady_clock::time_point> silentUntil_;
    bool open_ = false;
    std::chrono::steady_clock::time_point nextAttempt_{};
};

} // namespace quorvane::linux_backend
