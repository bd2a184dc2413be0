#include <QDBusVariant>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "event_wait.h"
#include "platform/linux/dbus_link.h"
#include "platform/linux/tray_presence.h"
#include "private_bus.h"

namespace quorvane {
namespace {

using testing::BusKind;
using testing::PrivateBuses;

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

std::unique_ptr<linux_backend::LinuxNotificationArea> NewArea()
{
    return std::make_unique<linux_backend::LinuxNotificationArea>(
        std::make_shared<linux_backend::BusLink>(linux_backend::Bus::Session));
}

// A session bus of the test's own; no X11 display, so only the
// StatusNotifier watcher can offer a tray, and only to an icon made while a
// host was registered: Qt makes an icon a StatusNotifier item then or never.
TEST(TrayPresenceTest, ATrayIsOfferedOnlyByAWatcherWithAHost)
{
    unsetenv("DISPLAY");
    PrivateBuses buses;
    ASSERT_TRUE(buses.Error().empty()) << buses.Error();

    auto area = NewArea();
    int changes = 0;
    area->OnChange([&] { ++changes; });
    EXPECT_FALSE(area->Available()) << "no watcher";

    ASSERT_TRUE(buses.StartMock(BusKind::Session,
                                {kWatcher.toStdString(), kWatcherPath.toStdString(), kWatcher.toStdString()}, kWatcher))
        << buses.Error();
    EXPECT_TRUE(testing::RunEventsUntil([&] { return changes > 0; })) << "the watcher's arrival is heard";
    buses.Call(BusKind::Session, kWatcher, kWatcherPath, kMock, QStringLiteral("AddProperty"),
               {kWatcher, QStringLiteral("IsStatusNotifierHostRegistered"), QVariant::fromValue(QDBusVariant(false))});
    EXPECT_FALSE(area->Available()) << "a watcher without a host shows nothing";

    auto announce = [&](const char* signal, bool registered) {
        buses.SetProperty(BusKind::Session, kWatcher, kWatcherPath, kWatcher, "IsStatusNotifierHostRegistered",
                          registered);
        const int before = changes;
        buses.Call(BusKind::Session, kWatcher, kWatcherPath, kMock, QStringLiteral("EmitSignal"),
                   {kWatcher, QString::fromLatin1(signal), QString(), QVariantList{}});
        EXPECT_TRUE(testing::RunEventsUntil([&] { return changes > before; })) << signal;
    };
    announce("StatusNotifierHostRegistered", true);
    EXPECT_FALSE(area->Available()) << "the icon made before the panel came is no item of it";

    // One area heard at a time: the signal reaches each by itself.
    area.reset();
    auto itemArea = NewArea();
    itemArea->OnChange([&] { ++changes; });
    EXPECT_TRUE(itemArea->Available()) << "an icon made with a host present";
    announce("StatusNotifierHostUnregistered", false);
    EXPECT_FALSE(itemArea->Available()) << "the panel went away";
    announce("StatusNotifierHostRegistered", true);
    EXPECT_TRUE(itemArea->Available()) << "the panel came back";

    // The icon's kind is settled as the icon is made, not at the area's
    // first use, which may come while the panel restarts.
    auto madeArea = NewArea();
    madeArea->IconMade();
    buses.SetProperty(BusKind::Session, kWatcher, kWatcherPath, kWatcher, "IsStatusNotifierHostRegistered", false);
    EXPECT_TRUE(madeArea->MessagesReadMarkup()) << "an item's messages go to the notification service";
    madeArea.reset();

    // A fresh look, as at start-up, with a host present.
    buses.SetProperty(BusKind::Session, kWatcher, kWatcherPath, kWatcher, "IsStatusNotifierHostRegistered", true);
    EXPECT_TRUE(NewArea()->Available());
    EXPECT_TRUE(NewArea()->MessagesStack()) << "a notification service keeps every message";

    // The items' messages go to the desktop's notification service.
    EXPECT_FALSE(NewArea()->ShowsMessages()) << "no notification service";
    const QString notifications = QStringLiteral("org.freedesktop.Notifications");
    // One the bus knows but that fails to start (a daemon that finds no
    // display) would lose the message: it is none.
    buses.AddSessionService(notifications, "/bin/false");
    EXPECT_FALSE(NewArea()->ShowsMessages()) << "a notification service that fails to start";
    // One still starting after the wait may fail later, unheard.
    buses.AddSessionService(notifications, "/bin/sleep 2");
    EXPECT_FALSE(NewArea()->ShowsMessages()) << "a notification service still starting";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(NewArea()->MessagesReadMarkup()) << "a service that does not answer is taken to render markup";
    ASSERT_TRUE(buses.StartMock(BusKind::Session,
                                {"--template", "notification_daemon", "-p", R"({"capabilities": "body actions"})"},
                                notifications))
        << buses.Error();
    EXPECT_TRUE(NewArea()->ShowsMessages());
    auto markupArea = NewArea();
    EXPECT_FALSE(markupArea->MessagesReadMarkup()) << "a service that shows bodies as they stand";
    buses.Call(BusKind::Session, notifications, QStringLiteral("/org/freedesktop/Notifications"), kMock,
               QStringLiteral("AddMethod"),
               {notifications, QStringLiteral("GetCapabilities"), QString(), QStringLiteral("as"),
                QStringLiteral("ret = ['body', 'body-markup']")});
    EXPECT_TRUE(NewArea()->MessagesReadMarkup());
    EXPECT_FALSE(markupArea->MessagesReadMarkup()) << "the answer is kept while the service runs";
}

} // namespace
} // namespace quorvane
