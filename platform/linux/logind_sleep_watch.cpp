/*
 * Turns logind's PrepareForSleep signal into a resume callback: OnResume stores the handler and
 * connects to the signal once, and the slot runs the handler only for the signal sent after
 * waking.
 */
#include "platform/linux/logind_sleep_watch.h"

#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/logind_session.h"

namespace quorvane::linux_backend {

LogindSystemEvents::LogindSystemEvents(std::shared_ptr<BusLink> systemBus) : bus_(std::move(systemBus)) {}

LogindSystemEvents::~LogindSystemEvents() = default;

void LogindSystemEvents::OnResume(std::function<void()> resumed)
{
    resumed_ = std::move(resumed);
    // Later calls only replace the handler; an attempt without a bus, or one that fails, leaves
    // listening_ false, so the next call tries again.
    if (listening_)
        return;
    auto connection = bus_->Connection();
    if (!connection)
        return;
    listening_ = connection->connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"),
                                     this, SLOT(OnPrepareForSleep(bool)));
    if (!listening_)
        qCDebug(lcPlatform) << "cannot listen to PrepareForSleep:" << connection->lastError().message();
}

void LogindSystemEvents::OnPrepareForSleep(bool sleeping)
{
    // The true sent before sleep is ignored, and so is any signal that arrives while no handler is
    // set.
    if (!sleeping && resumed_)
        resumed_();
}

std::unique_ptr<SystemEvents> CreateSystemEvents()
{
    return std::make_unique<LogindSystemEvents>(std::make_shared<BusLink>(Bus::System));
}

} // namespace quorvane::linux_backend
