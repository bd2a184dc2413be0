/*
 * Keeps one named connection per BusLink to the system or session bus, reconnecting at most every
 * five seconds, and makes method calls and property reads on it. Exchange blocks for the reply and
 * can skip a service that recently timed out. Call, Property and AllProperties reduce replies to
 * values or none. CallAsync hands the reply to a callback. Failures come back as error replies or
 * none, logged at debug level.
 */
#include "platform/linux/dbus_link.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <atomic>
#include <cstdlib>

// Info is the least severe level enabled by default, so the debug messages below show only when
// logging rules enable this category.
Q_LOGGING_CATEGORY(lcPlatform, "quorvane.platform", QtInfoMsg)

namespace quorvane::linux_backend {
namespace {

// After a failed or lost connection, no new attempt is made for this long, and Connection gives
// none meanwhile.
constexpr auto kReconnectPause = std::chrono::seconds(5);
constexpr auto kSilentPause = std::chrono::seconds(30);

const char* BusName(Bus bus) { return bus == Bus::System ? "system" : "session"; }

bool IsTimeout(const QDBusMessage& reply)
{
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout");
}

} // namespace

// Property values arrive wrapped in a D-Bus variant; this gives the value inside, or the value
// itself when it is not wrapped.
QVariant Unwrapped(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>())
        return qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

BusLink::BusLink(Bus bus) : bus_(bus)
{
    // The counter is shared by all links, so each link gets its own connection name, such as
    // quorvane-system-1 and then quorvane-session-2, and dropping one leaves the others connected.
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("quorvane-%1-%2").arg(QLatin1String(BusName(bus))).arg(++counter);
}

BusLink::~BusLink() { Drop(); }

void BusLink::Drop()
{
    if (open_)
        QDBusConnection::disconnectFromBus(name_);
    open_ = false;
}

std::optional<QDBusConnection> BusLink::Connection()
{
    // An open link is reused while it is still connected; a lost connection is dropped so that a
    // reconnect under the same name starts fresh.
    if (open_) {
        QDBusConnection connection(name_);
        if (connection.isConnected())
            return connection;
        qCDebug(lcPlatform) << "lost the" << BusName(bus_) << "bus";
        Drop();
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextAttempt_)
        return std::nullopt;
    // The pause starts with this attempt, whether it succeeds or not: after a failure at t=0,
    // calls until t=5 s get none without trying.
    nextAttempt_ = now + kReconnectPause;

    // An address in the environment is read afresh for every connection;
    // the library's own lookup would remember the first one for the life of
    // the process.
    const char* variable = bus_ == Bus::System ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
    const char* address = std::getenv(variable);
    QDBusConnection connection =
        address && *address
            ? QDBusConnection::connectToBus(QString::fromLocal8Bit(address), name_)
            : QDBusConnection::connectToBus(
                  bus_ == Bus::System ? QDBusConnection::SystemBus : QDBusConnection::SessionBus, name_);
    // This is set before the check so that Drop also disconnects the name of an attempt that
    // failed.
    open_ = true;
    if (!connection.isConnected()) {
        qCDebug(lcPlatform) << "no" << BusName(bus_) << "bus:" << connection.lastError().message();
        Drop();
        return std::nullopt;
    }
    return connection;
}

QDBusMessage BusLink::Exchange(const QString& service, const QString& path, const QString& interface,
                               const QString& method, const QVariantList& args, int timeoutMs, SlowService slow)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    if (slow == SlowService::LeaveAlone) {
        // No call is made to a service marked silent until its pause ends. After a timeout at t=0,
        // calls until t=30 s get a NoReply error at once; the first call after that forgets the
        // mark and tries again.
        if (auto silent = silentUntil_.constFind(service); silent != silentUntil_.constEnd()) {
            if (std::chrono::steady_clock::now() < *silent) {
                qCDebug(lcPlatform) << interface + "." + method << "skipped:" << service << "did not answer lately";
                return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                                QStringLiteral("skipped: the service did not answer lately"));
            }
            silentUntil_.erase(silent);
        }
    }
    auto connection = Connection();
    if (!connection)
        return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                        QStringLiteral("no message bus"));
    // Never wait for a password dialog: the call must not block on the user.
    message.setInteractiveAuthorizationAllowed(false);
    QDBusMessage reply = connection->call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcPlatform) << interface + "." + method << "on" << path << "failed:" << reply.errorName()
                            << reply.errorMessage();
        // Only a timeout marks the service silent; other errors, such as a refusal, leave later
        // calls free.
        if (slow == SlowService::LeaveAlone && IsTimeout(reply))
            silentUntil_.insert(service, std::chrono::steady_clock::now() + kSilentPause);
    }
    return reply;
}

std::optional<QDBusMessage> BusLink::Call(const QString& service, const QString& path, const QString& interface,
                                          const QString& method, const QVariantList& args, int timeoutMs,
                                          SlowService slow)
{
    QDBusMessage reply = Exchange(service, path, interface, method, args, timeoutMs, slow);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

void BusLink::CallAsync(const QString& service, const QString& path, const QString& interface, const QString& method,
                        const QVariantList& args, int timeoutMs, Authorization authorization, QObject* context,
                        std::function<void(const QDBusMessage&)> done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    // Unlike Exchange, this call may let the system ask the user for a password when the caller
    // wants it, because nothing blocks on the answer.
    message.setInteractiveAuthorizationAllowed(authorization == Authorization::Interactive);
    auto connection = Connection();
    if (!connection) {
        done(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                      QStringLiteral("no message bus")));
        return;
    }
    // The watcher is a child of context: if context is destroyed before the reply arrives, the
    // watcher goes with it and done never runs.
    auto* watcher = new QDBusPendingCallWatcher(connection->asyncCall(message, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done), what = interface + "." + method] {
                         // deleteLater waits for the event loop, so the watcher can still be read
                         // just below.
                         watcher->deleteLater();
                         const QDBusMessage reply = watcher->reply();
                         if (reply.type() != QDBusMessage::ReplyMessage)
                             qCDebug(lcPlatform) << what << "failed:" << reply.errorName() << reply.errorMessage();
                         done(reply);
                     });
}

std::optional<QVariant> BusLink::Property(const QString& service, const QString& path, const QString& interface,
                                          const QString& name, int timeoutMs)
{
    auto reply = Call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                      {interface, name}, timeoutMs);
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return Unwrapped(reply->arguments().constFirst());
}

std::optional<QVariantMap> BusLink::AllProperties(const QString& service, const QString& path, const QString& interface,
                                                  int timeoutMs)
{
    auto reply = Call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                      {interface}, timeoutMs);
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    QVariantMap properties;
    const QVariant first = reply->arguments().constFirst();
    // The a{sv} dictionary may arrive still marshalled inside a QDBusArgument that must be read
    // out, or already converted into a map.
    if (first.canConvert<QDBusArgument>())
        qvariant_cast<QDBusArgument>(first) >> properties;
    else
        properties = first.toMap();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        it.value() = Unwrapped(it.value());
    return properties;
}

} // namespace quorvane::linux_backend
