#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/contract/power_status.h"

class QDBusServiceWatcher;

namespace quorvane::linux_backend {

class BusLink;

// Keeps UPower's display device and OnBattery as UPower announces them
// (PropertiesChanged), fetched once when watching starts and again when
// UPower comes back. Watching starts at the first question.
class UPowerWatch : public QObject {
    Q_OBJECT
public:
    explicit UPowerWatch(std::shared_ptr<BusLink> systemBus);
    ~UPowerWatch() override;

    struct Figures {
        bool answered = false; // false while UPower is absent or silent
        std::optional<PowerStatus> status;
        bool pending = false; // not answered yet, but asked and not given up on
    };
    Figures Current();

private slots:
    void OnDeviceChanged(const QDBusMessage& message);
    void OnManagerChanged(const QDBusMessage& message);

private:
    void Start();
    void Stop();
    void Fetch();
    void Absent();

    std::shared_ptr<BusLink> bus_;
    std::optional<QDBusConnection> connection_;
    QDBusServiceWatcher* owner_ = nullptr;
    QVariantMap device_;
    std::optional<bool> onBattery_;
    // What UPower announced since the fetch began. Its answer may be handed
    // over after signals that UPower sent later, and must not undo them.
    QVariantMap deviceSinceFetch_;
    bool onBatterySinceFetch_ = false;
    bool deviceKnown_ = false;
    bool fetchPending_ = false;
    std::chrono::steady_clock::time_point nextStart_{}, nextFetch_{};
    // Replies of fetches belong to it, so that a fetch made stale by a
    // newer one is never taken.
    std::unique_ptr<QObject> fetch_;
};

} // namespace quorvane::linux_backend
