#include "ui/resume_watch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <windows.h>

namespace quorvane {
namespace {

// Windows sends WM_POWERBROADCAST to every top-level window, hidden ones
// included; PBT_APMRESUMEAUTOMATIC comes after every wake, and
// PBT_APMRESUMESUSPEND too when a user woke it. A second call in the same
// second does nothing.
class ResumeFilter : public QObject, public QAbstractNativeEventFilter {
public:
    ResumeFilter(QObject* owner, std::function<void()> onResume) : QObject(owner), onResume_(std::move(onResume))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ResumeFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_POWERBROADCAST &&
            (msg->wParam == PBT_APMRESUMEAUTOMATIC || msg->wParam == PBT_APMRESUMESUSPEND))
            QTimer::singleShot(0, this, onResume_); // not inside the window procedure
        return false;
    }

private:
    std::function<void()> onResume_;
};

} // namespace

void InstallResumeWatch(QObject* owner, std::function<void()> onResume)
{
    new ResumeFilter(owner, std::move(onResume));
}

} // namespace quorvane
