/*
 * Two kinds of idle reading over D-Bus: one that calls a session-bus method answering with idle
 * milliseconds, set up for Mutter and for org.freedesktop.ScreenSaver, and one that works out the
 * span from logind's idle hint on the system bus. Each Read makes blocking calls of at most
 * kIdleQueryTimeoutMs through a shared BusLink and gives no value on any failure. The factories at
 * the end only bind the service, path, interface and method names to these classes.
 */
#include <QDateTime>
#include <algorithm>
#include <ctime>
#include <limits>

#include "platform/linux/dbus_link.h"
#include "platform/linux/idle_time_linux.h"
#include "platform/linux/logind_session.h"

namespace quorvane::linux_backend {
namespace {

// A session-bus method that answers with the idle milliseconds.
class MethodIdleReading : public IdleReading {
public:
    MethodIdleReading(std::shared_ptr<BusLink> bus, std::string name, QString service, QString path, QString interface,
                      QString method)
        : bus_(std::move(bus)), name_(std::move(name)), service_(std::move(service)), path_(std::move(path)),
          interface_(std::move(interface)), method_(std::move(method))
    {
    }

    std::string Name() const override { return name_; }

    std::optional<std::int64_t> Read() override
    {
        // The default SlowService::LeaveAlone applies, so after one timeout the bus link skips
        // this service for a while and Read gives no value without waiting.
        auto reply = bus_->Call(service_, path_, interface_, method_, {}, kIdleQueryTimeoutMs);
        if (!reply || reply->arguments().isEmpty())
            return std::nullopt;
        // Only a whole number is an idle time: Qt reads a structure or a
        // text as 0 as well, which would count as input just now.
        const QVariant& value = reply->arguments().constFirst();
        const int type = value.metaType().id();
        if (type != QMetaType::UInt && type != QMetaType::ULongLong && type != QMetaType::Int &&
            type != QMetaType::LongLong)
            return std::nullopt;
        bool ok = false;
        const qulonglong ms = value.toULongLong(&ok);
        // A signed reply below zero is refused rather than taken as an idle time.
        if (!ok || ((type == QMetaType::Int || type == QMetaType::LongLong) && value.toLongLong() < 0))
            return std::nullopt;
        // An unsigned reply above the int64 range, such as 2^64-1, becomes the int64 maximum
        // instead of turning negative.
        return static_cast<std::int64_t>(std::min<qulonglong>(ms, std::numeric_limits<std::int64_t>::max()));
    }

private:
    std::shared_ptr<BusLink> bus_;
    std::string name_;
    QString service_, path_, interface_, method_;
};

std::int64_t MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, tv_sec 5 and tv_nsec 2,500,000 give 5,002,500 microseconds.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// logind's idle hint is set by the desktop once it counts the user as
// idle, so the span it gives is coarse; it is the last resort.
class LogindIdleReading : public IdleReading {
public:
    explicit LogindIdleReading(std::shared_ptr<BusLink> bus) : bus_(std::move(bus)) {}

    std::string Name() const override { return "logind idle hint"; }

    std::optional<std::int64_t> Read() override
    {
        // The session's path is looked up once and kept. It is dropped when reading its properties
        // fails, so that the next Read looks it up again.
        if (!session_)
            session_ = OwnSessionPath(*bus_);
        if (!session_)
            return std::nullopt;
        auto properties = bus_->AllProperties(kLogindService, *session_, kLogindSession, kIdleQueryTimeoutMs);
        if (!properties) {
            session_.reset();
            return std::nullopt;
        }
        const auto hint = properties->value(QStringLiteral("IdleHint"));
        const qulonglong sinceMonotonic = properties->value(QStringLiteral("IdleSinceHintMonotonic")).toULongLong();
        const qulonglong sinceRealtime = properties->value(QStringLiteral("IdleSinceHint")).toULongLong();
        // A hint that nobody has ever set says nothing about the user.
        if (!hint.isValid() || (sinceMonotonic == 0 && sinceRealtime == 0))
            return std::nullopt;
        // An idle hint that is set but false means the user is active, so the idle time is 0.
        if (!hint.toBool())
            return 0;
        // The monotonic stamp is preferred and compared with CLOCK_MONOTONIC; only without it is
        // the wall-clock stamp compared with the current epoch time. Both are microseconds: now
        // 10,000,000 and since 7,000,000 give (10,000,000 - 7,000,000) / 1000 = 3000 ms. A stamp
        // later than now gives 0 rather than a negative span.
        const std::int64_t nowUs =
            sinceMonotonic ? MonotonicMicroseconds() : QDateTime::currentMSecsSinceEpoch() * std::int64_t{1000};
        const std::int64_t sinceUs = static_cast<std::int64_t>(sinceMonotonic ? sinceMonotonic : sinceRealtime);
        return std::max<std::int64_t>(0, (nowUs - sinceUs) / 1000);
    }

private:
    std::shared_ptr<BusLink> bus_;
    std::optional<QString> session_;
};

} // namespace

std::unique_ptr<IdleReading> CreateMutterIdleReading(std::shared_ptr<BusLink> sessionBus)
{
    return std::make_unique<MethodIdleReading>(
        std::move(sessionBus), "GNOME Mutter idle monitor", QStringLiteral("org.gnome.Mutter.IdleMonitor"),
        QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
        QStringLiteral("GetIdletime"));
}

std::unique_ptr<IdleReading> CreateScreenSaverIdleReading(std::shared_ptr<BusLink> sessionBus)
{
    // KDE answers in milliseconds.
    return std::make_unique<MethodIdleReading>(
        std::move(sessionBus), "org.freedesktop.ScreenSaver", QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("GetSessionIdleTime"));
}

std::unique_ptr<IdleReading> CreateLogindIdleReading(std::shared_ptr<BusLink> systemBus)
{
    return std::make_unique<LogindIdleReading>(std::move(systemBus));
}

} // namespace quorvane::linux_backend
