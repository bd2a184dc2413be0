/*
 * Follows UPower on the system bus for the power status, starting lazily at the first Current call
 * and starting again after a pause when the bus or UPower fails. Start subscribes to
 * PropertiesChanged on the display device and on UPower's own object and watches who owns UPower's
 * name. Fetch sends two asynchronous GetAll calls whose replies are bound to a QObject owned by
 * the current fetch. The signal handlers merge changes into device_ and onBattery_, and remember
 * what arrived while a fetch was out, so that its older reply cannot undo them. Stop and Absent
 * clear everything, including any outstanding fetch.
 */
#include "platform/linux/upower_watch.h"

#include <QDBusArgument>
#include <QDBusServiceWatcher>

#include "platform/linux/dbus_link.h"
#include "platform/linux/power_status_linux.h"

namespace quorvane::linux_backend {
namespace {

const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDisplayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kDevice = QStringLiteral("org.freedesktop.UPower.Device");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Replies come from the event loop, so a slow UPower costs no tick.
constexpr int kFetchTimeoutMs = 10000;
// A UPower that did not answer, or a bus that was missing, is asked again
// at a question after this pause.
constexpr auto kRestartPause = std::chrono::seconds(30);

// A property map read from a message arrives as a QDBusArgument; otherwise it is taken as a plain
// map. Each value is then replaced by what Unwrapped makes of it.
QVariantMap PropertyMap(const QVariant& value)
{
    QVariantMap properties;
    if (value.canConvert<QDBusArgument>())
        qvariant_cast<QDBusArgument>(value) >> properties;
    else
        properties = value.toMap();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        it.value() = Unwrapped(it.value());
    return properties;
}

// A missing OnBattery key gives nullopt, not false, so "not known" stays apart from "on mains".
std::optional<bool> OnBatteryOf(const QVariantMap& properties)
{
    const QVariant value = properties.value(QStringLiteral("OnBattery"));
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

} // namespace

UPowerWatch::UPowerWatch(std::shared_ptr<BusLink> systemBus) : bus_(std::move(systemBus)) {}

UPowerWatch::~UPowerWatch() = default;

// A connection found dead is stopped first, so the same call can open a new one once nextStart_
// has passed. A fetch is repeated only when nothing is known, none is out and nextFetch_ has
// passed. Example: UPower never answers a fetch sent at 0 s; the reply times out at 10 s, and the
// calls at 20 s ask nothing, while the call at 30 s fetches again.
UPowerWatch::Figures UPowerWatch::Current()
{
    if (connection_ && !connection_->isConnected())
        Stop();
    const auto now = std::chrono::steady_clock::now();
    if (!connection_ && now >= nextStart_)
        Start();
    else if (connection_ && !deviceKnown_ && !fetchPending_ && now >= nextFetch_)
        Fetch();
    // While nothing is known, pending tells the caller that an answer may still come.
    if (!deviceKnown_)
        return {false, std::nullopt, fetchPending_};
    return {true, UPowerReading(device_, onBattery_)};
}

void UPowerWatch::Start()
{
    // Set before connecting, so a bus that is missing or refuses the subscriptions is tried again
    // only after the pause.
    nextStart_ = std::chrono::steady_clock::now() + kRestartPause;
    connection_ = bus_->Connection();
    if (!connection_)
        return;
    // Without its signals the figures would stay as first fetched: the
    // kernel's folder answers until the next try.
    const bool subscribed =
        connection_->connect(kUPower, kDisplayDevice, kProperties, QStringLiteral("PropertiesChanged"), this,
                             SLOT(OnDeviceChanged(QDBusMessage))) &&
        connection_->connect(kUPower, kUPowerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                             SLOT(OnManagerChanged(QDBusMessage)));
    // Stop drops the connection and clears all state; the next Current call starts again after the
    // pause.
    if (!subscribed) {
        qCDebug(lcPlatform) << "cannot follow UPower's signals:" << connection_->lastError().message();
        Stop();
        return;
    }
    owner_ = new QDBusServiceWatcher(kUPower, *connection_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty new owner means UPower left, and everything known is forgotten; any new
                // owner is a fresh UPower, so its figures are fetched.
                if (newOwner.isEmpty())
                    Absent();
                else
                    Fetch();
            });
    Fetch();
}

void UPowerWatch::Stop()
{
    if (connection_ && connection_->isConnected()) {
        connection_->disconnect(kUPower, kDisplayDevice, kProperties, QStringLiteral("PropertiesChanged"), this,
                                SLOT(OnDeviceChanged(QDBusMessage)));
        connection_->disconnect(kUPower, kUPowerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                                SLOT(OnManagerChanged(QDBusMessage)));
    }
    // The watcher is deleted here so that a later Start can make a new one on a new connection.
    delete owner_;
    owner_ = nullptr;
    connection_.reset();
    Absent();
}

void UPowerWatch::Absent()
{
    // Resetting fetch_ destroys the object that outstanding replies belong to, so those replies
    // are never taken.
    fetch_.reset();
    fetchPending_ = false;
    deviceKnown_ = false;
    device_.clear();
    onBattery_.reset();
}

void UPowerWatch::Fetch()
{
    // This keeps Current from repeating the fetch within the pause while the reply is still due.
    nextFetch_ = std::chrono::steady_clock::now() + kRestartPause;
    fetchPending_ = true;
    deviceSinceFetch_.clear();
    onBatterySinceFetch_ = false;
    // Replacing the object makes the replies of any earlier fetch stale.
    fetch_ = std::make_unique<QObject>();
    QObject* fetch = fetch_.get();
    bus_->CallAsync(kUPower, kDisplayDevice, kProperties, QStringLiteral("GetAll"), {kDevice}, kFetchTimeoutMs,
                    Authorization::NonInteractive, fetch, [this](const QDBusMessage& reply) {
                        fetchPending_ = false;
                        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                            device_ = PropertyMap(reply.arguments().constFirst());
                            // Signals that came after the fetch began are newer than its reply.
                            // Example: the reply says Percentage 42, but a signal during the fetch
                            // said 40; the 40 is put back over the 42.
                            for (auto it = deviceSinceFetch_.cbegin(); it != deviceSinceFetch_.cend(); ++it)
                                device_.insert(it.key(), it.value());
                            deviceKnown_ = true;
                            qCDebug(lcPlatform) << "UPower's display device fetched";
                        } else {
                            // Absent or hung: the kernel's folder answers
                            // until UPower announces itself again.
                            deviceKnown_ = false;
                        }
                    });
    bus_->CallAsync(kUPower, kUPowerPath, kProperties, QStringLiteral("GetAll"), {kUPower}, kFetchTimeoutMs,
                    Authorization::NonInteractive, fetch, [this](const QDBusMessage& reply) {
                        // An OnBattery signal that came after the fetch began is newer than this
                        // reply, so the reply is ignored.
                        if (onBatterySinceFetch_)
                            return;
                        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                            onBattery_ = OnBatteryOf(PropertyMap(reply.arguments().constFirst()));
                        else
                            onBattery_.reset();
                    });
}

void UPowerWatch::OnDeviceChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    // The arguments are the interface, the changed properties and the names of invalidated
    // properties; other interfaces are not UPower's device.
    if (args.size() < 3 || args[0].toString() != kDevice)
        return;
    const QVariantMap changed = PropertyMap(args[1]);
    qCDebug(lcPlatform) << "UPower's display device changed:" << changed.keys();
    // Changes are merged even while the device is unknown. Invalidated properties come without
    // values, so their names lead to a full fetch below.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        device_.insert(it.key(), it.value());
        if (fetchPending_)
            deviceSinceFetch_.insert(it.key(), it.value());
    }
    // A device that could not be fetched (UPower still starting) is
    // fetched again as soon as it speaks.
    if (!args[2].toStringList().isEmpty() || (!deviceKnown_ && !fetchPending_))
        Fetch();
}

void UPowerWatch::OnManagerChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() < 3 || args[0].toString() != kUPower)
        return;
    const QVariantMap changed = PropertyMap(args[1]);
    // A change to OnBattery is kept, and the fetch reply still out may not overwrite it.
    if (changed.contains(QStringLiteral("OnBattery"))) {
        onBattery_ = OnBatteryOf(changed);
        onBatterySinceFetch_ = true;
    }
    // An invalidated OnBattery comes without a value, so the whole set is fetched again.
    if (args[2].toStringList().contains(QStringLiteral("OnBattery")))
        Fetch();
}

} // namespace quorvane::linux_backend
