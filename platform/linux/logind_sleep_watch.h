#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/contract/system_events.h"

namespace quorvane::linux_backend {

class BusLink;

// logind's PrepareForSleep signal on the system bus: sent with true before
// the computer sleeps or hibernates and with false when it has woken.
class LogindSystemEvents : public QObject, public SystemEvents {
    Q_OBJECT
public:
    explicit LogindSystemEvents(std::shared_ptr<BusLink> systemBus);
    ~LogindSystemEvents() override;

    // Subscribes at the first call; without a system bus there is nothing
    // to hear and the handler never runs.
    void OnResume(std::function<void()> resumed) override;
    bool Listening() const { return listening_; }

private slots:
    void OnPrepareForSleep(bool sleeping);

private:
    std::shared_ptr<BusLink> bus_;
    std::function<void()> resumed_;
    bool listening_ = false;
};

} // namespace quorvane::linux_backend
