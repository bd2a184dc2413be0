#include "platform/linux/logind_session.h"

#include <QDBusObjectPath>
#include <unistd.h>

namespace quorvane::linux_backend {

std::optional<QString> OwnSessionPath(BusLink& systemBus)
{
    auto reply = systemBus.Call(kLogindService, kLogindPath, kLogindManager, QStringLiteral("GetSessionByPID"),
                                {static_cast<uint>(::getpid())}, kQueryTimeoutMs);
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
