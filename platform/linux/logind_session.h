#pragma once

#include <QString>
#include <optional>

#include "platform/linux/dbus_link.h"

namespace quorvane::linux_backend {

inline const QString kLogindService = QStringLiteral("org.freedesktop.login1");
inline const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
inline const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");

// The object path of the login session that this process belongs to.
std::optional<QString> OwnSessionPath(BusLink& systemBus);

} // namespace quorvane::linux_backend
