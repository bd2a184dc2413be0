#include "platform/linux/logind_session.h"

#include <QDBusObjectPath>

namespace quorvane::linux_backend {

// The PID 0 asks for the caller's session, which logind finds from the
// connection's credentials: a number of our own would name another process
// where the program runs in a PID namespace of its own (a sandbox).
std::optional<QString> OwnSessionPath(BusLink& systemBus)
{
    auto reply = systemBus.Call(kLogindService, kLogindPath, kLogindManager, QStringLiteral("GetSessionByPID"), {0u},
                                kQueryTimeoutMs);
    if (reply && !reply->arguments().isEmpty()) {
        const QString path = qvariant_cast<QDBusObjectPath>(reply->arguments().constFirst()).path();
        if (!path.isEmpty())
            return path;
    }
    // Desktops that start programs in units of their own put them outside
    // any session; logind's "auto" then names the user's display session.
    if (reply)
        return std::nullopt;
    return QStringLiteral("/org/freedesktop/login1/session/auto");
}

} // namespace quorvane::linux_backend
