#include "platform/linux/tray_presence.h"

#include <QDBusServiceWatcher>
#include <QSocketNotifier>

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/tray_x11.h"

namespace quorvane::linux_backend {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

} // namespace

LinuxNotificationArea::LinuxNotificationArea(std::shared_ptr<BusLink> sessionBus) : bus_(std::move(sessionBus)) {}

LinuxNotificationArea::~LinuxNotificationArea() = default;

bool LinuxNotificationArea::Available()
{
    Watch();
    return IconIsStatusNotifierItem() ? HostRegistered() : xembed_->Present();
}

bool LinuxNotificationArea::ShowsMessages()
{
    if (!Available())
        return false;
    // An item of a StatusNotifier tray hands its messages to the desktop's
    // notification service; an XEmbed tray's are drawn by the toolkit.
    return !IconIsStatusNotifierItem() || NotificationServicePresent();
}

bool LinuxNotificationArea::MessagesStack() { return Available() && IconIsStatusNotifierItem(); }

// Qt hands a StatusNotifier item's message to the notification service as
// the body as it stands; a service that renders body markup would take a
// comment's "<b>" or "<a href=...>" for its own. One that does not answer
// is taken to render it, as nearly all do: an escaped text then shows at
// worst "&lt;" where a '<' was meant.
// The answer is kept until the service changes owner.
bool LinuxNotificationArea::MessagesReadMarkup()
{
    if (!IconIsStatusNotifierItem())
        return false;
    if (messagesReadMarkup_)
        return *messagesReadMarkup_;
    auto reply = bus_->Call(kNotifications, QStringLiteral("/org/freedesktop/Notifications"), kNotifications,
                            QStringLiteral("GetCapabilities"), {}, kQueryTimeoutMs);
    if (!reply || reply->arguments().isEmpty())
        return true;
    const bool markup = reply->arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    if (auto connection = bus_->Connection(); connection && !notificationsOwner_) {
        notificationsOwner_ =
            new QDBusServiceWatcher(kNotifications, *connection, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(notificationsOwner_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this] { messagesReadMarkup_.reset(); });
    }
    if (notificationsOwner_)
        messagesReadMarkup_ = markup;
    return markup;
}

// Qt makes the program's tray icon a StatusNotifier item only when a host
// is registered as the icon is made, and an XEmbed icon otherwise, for the
// whole run: a panel that comes later shows no item of ours, and the window
// must not hide into it. The question comes as the icon is made (IconMade),
// not at the area's first use, which may come while a panel restarts; Qt
// has waited for its own answer up to 25 seconds just before: a watcher
// that answered Qt answers again at once, and one that is hung has made Qt
// choose XEmbed already, so a few seconds tell without a second long wait
// (the program does not tick meanwhile).
bool LinuxNotificationArea::IconIsStatusNotifierItem()
{
    if (!iconIsStatusNotifierItem_) {
        constexpr int kAnswerAgainMs = 5'000;
        iconIsStatusNotifierItem_ = AskHostRegistered(kAnswerAgainMs).value_or(false);
    }
    return *iconIsStatusNotifierItem_;
}

// Running, or started by the bus now. A service the bus knows may still
// fail to start (a daemon that finds no display, say), and the message
// would then be lost: the bus is asked to start it, which answers at once
// for one running, refuses a name it cannot start, and tells of a failed
// start. One still starting after the wait may yet fail, and Qt would not
// tell: the message goes to a box instead, once.
bool LinuxNotificationArea::NotificationServicePresent()
{
    const QDBusMessage started = bus_->Exchange(kBus, kBusPath, kBus, QStringLiteral("StartServiceByName"),
                                                {kNotifications, 0u}, kQueryTimeoutMs, SlowService::AskAnyway);
    return started.type() == QDBusMessage::ReplyMessage;
}

void LinuxNotificationArea::OnChange(std::function<void()> changed)
{
    changed_ = std::move(changed);
    Watch();
}

void LinuxNotificationArea::Watch()
{
    WatchXEmbed();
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

void LinuxNotificationArea::WatchXEmbed()
{
    if (xembed_)
        return;
    xembed_ = std::make_unique<XEmbedTrayWatch>();
    if (xembed_->Descriptor() < 0)
        return;
    // A tray that ended while the window was hidden must bring the window
    // back; Qt alone would only take the icon away.
    auto* notifier = new QSocketNotifier(xembed_->Descriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        const bool changed = xembed_->TakeEvents();
        if (xembed_->Descriptor() < 0) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (changed)
            OnHostsChanged();
    });
    xembed_->TakeEvents();
}

bool LinuxNotificationArea::HostRegistered()
{
    // A watcher that did not answer in time is asked again next time.
    if (!hostRegistered_)
        hostRegistered_ = AskHostRegistered(kQueryTimeoutMs);
    return hostRegistered_.value_or(false);
}

// None when the watcher gave no answer within the wait.
std::optional<bool> LinuxNotificationArea::AskHostRegistered(int timeoutMs)
{
    auto value =
        bus_->Property(kWatcher, kWatcherPath, kWatcher, QStringLiteral("IsStatusNotifierHostRegistered"), timeoutMs);
    if (!value)
        return std::nullopt;
    return value->toBool();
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
