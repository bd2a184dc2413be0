#include "platform/linux/tray_presence.h"

#include <QDBusServiceWatcher>

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/tray_x11.h"

namespace quorvane::linux_backend {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

LinuxNotificationArea::LinuxNotificationArea(std::shared_ptr<BusLink> sessionBus) : bus_(std::move(sessionBus)) {}

LinuxNotificationArea::~LinuxNotificationArea() = default;

bool LinuxNotificationArea::Available()
{
    Watch();
    return HostRegistered() || XEmbedTrayPresent();
}

void LinuxNotificationArea::OnChange(std::function<void()> changed)
{
    changed_ = std::move(changed);
    Watch();
}

void LinuxNotificationArea::Watch()
{
    if (watching_)
        return;
    auto connection = bus_->Connection();
    if (!connection)
        return;
    watching_ = true;
    owner_ = new QDBusServiceWatcher(kWatcher, *connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, &LinuxNotificationArea::OnHostsChanged);
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        connection->connect(kWatcher, kWatcherPath, kWatcher, QString::fromLatin1(signal), this,
                            SLOT(OnHostsChanged()));
}

bool LinuxNotificationArea::HostRegistered()
{
    if (!hostRegistered_) {
        auto value = bus_->Property(kWatcher, kWatcherPath, kWatcher, QStringLiteral("IsStatusNotifierHostRegistered"),
                                    kQueryTimeoutMs);
        hostRegistered_ = value && value->toBool();
    }
    return *hostRegistered_;
}

void LinuxNotificationArea::OnHostsChanged()
{
    hostRegistered_.reset();
    if (changed_)
        changed_();
}

std::unique_ptr<NotificationArea> CreateNotificationArea()
{
    return std::make_unique<LinuxNotificationArea>(std::make_shared<BusLink>(Bus::Session));
}

} // namespace quorvane::linux_backend
