#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "platform/contract/notification_area.h"

class QDBusServiceWatcher;

namespace quorvane::linux_backend {

class BusLink;
class XEmbedTrayWatch;

// A StatusNotifier watcher on the session bus with a host registered (the
// panel that shows the items), or else an XEmbed tray, whichever kind Qt
// made the program's icon for. The watcher's answer
// is kept until its name changes owner or a host comes or goes; the XEmbed
// tray is followed as it starts and ends.
class LinuxNotificationArea : public QObject, public NotificationArea {
    Q_OBJECT
public:
    explicit LinuxNotificationArea(std::shared_ptr<BusLink> sessionBus);
    ~LinuxNotificationArea() override;
    bool Available() override;
    bool ShowsMessages() override;
    bool MessagesStack() override;
    bool MessagesReadMarkup() override;
    void IconMade() override { IconIsStatusNotifierItem(); }
    void OnChange(std::function<void()> changed) override;

private slots:
    void OnHostsChanged();

private:
    void Watch();
    void WatchXEmbed();
    bool HostRegistered();
    std::optional<bool> AskHostRegistered(int timeoutMs);
    bool IconIsStatusNotifierItem();
    bool NotificationServicePresent();

    std::shared_ptr<BusLink> bus_;
    std::function<void()> changed_;
    QDBusServiceWatcher* owner_ = nullptr;
    std::optional<bool> hostRegistered_;
    std::optional<bool> iconIsStatusNotifierItem_;
    QDBusServiceWatcher* notificationsOwner_ = nullptr;
    std::optional<bool> messagesReadMarkup_;
    bool watching_ = false;
    std::unique_ptr<XEmbedTrayWatch> xembed_;
};

} // namespace quorvane::linux_backend
