#include "ui/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/contract/notification_area.h"

namespace quorvane {

TrayIcon::TrayIcon(QWidget& window, const ImageList& images)
    : QSystemTrayIcon(ImageList::ApplicationIcon(), &window), window_(&window),
      available_([] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      showsMessages_([this] { return Available(); }),
      minimizesOnlyShownWindows_(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
    setToolTip(QStringLiteral("Quorvane"));
    PopupMenu1 = new QMenu(&window);
    QMenu* add = PopupMenu1->addMenu(images.Icon(Image::SpecificTime), QStringLiteral("Add clock"));
    Specifictime2 = add->addAction(images.Icon(Image::SpecificTime), QStringLiteral("Specific time..."));
    Counter2 = add->addAction(images.Icon(Image::Counter), QStringLiteral("Counter..."));
    Idletime2 = add->addAction(images.Icon(Image::IdleTime), QStringLiteral("Idle time..."));
    Batterypercentage1 = add->addAction(images.Icon(Image::BatteryPercentage), QStringLiteral("Battery percentage..."));
    PopupMenu1->addSeparator();
    Shutdown1 = PopupMenu1->addAction(images.Icon(0), QStringLiteral("Shutdown"));
    Restart1 = PopupMenu1->addAction(images.Icon(1), QStringLiteral("Restart"));
    Logoff1 = PopupMenu1->addAction(images.Icon(2), QStringLiteral("Log off"));
    Lock1 = PopupMenu1->addAction(images.Icon(3), QStringLiteral("Lock"));
    Hibernate1 = PopupMenu1->addAction(images.Icon(4), QStringLiteral("Hibernate"));
    PopupMenu1->addSeparator();
    MenuItem3 = PopupMenu1->addAction(images.Icon(Image::Exit), QStringLiteral("Exit"));
    setContextMenu(PopupMenu1);
    connect(this, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // StatusNotifier trays never report a double-click, only a click.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            emit ShowWindowAsked();
    });
    // A balloon clicked away is read: the next notice shows alone.
    connect(this, &QSystemTrayIcon::messageClicked, this, [this] { balloonEnds_ = QDeadlineTimer(); });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::FollowNotificationArea(NotificationArea& area)
{
    area.IconMade();
    available_ = [&area] { return area.Available(); };
    showsMessages_ = [&area] { return area.ShowsMessages(); };
    messagesStack_ = [&area] { return area.MessagesStack(); };
    messagesReadMarkup_ = [&area] { return area.MessagesReadMarkup(); };
    // The area may report a change after this icon is gone.
    area.OnChange([tray = QPointer<TrayIcon>(this)] {
        if (tray)
            tray->AvailabilityChanged();
    });
}

void TrayIcon::AvailabilityChanged()
{
    if (!window_)
        return;
    if (!Available()) {
        if (!window_->isVisible())
            MinimizeForWantOfTray();
        return;
    }
    // At login the program may start before the panel that holds the tray.
    if (MinimizedForWantOfTray()) {
        minimizedForWantOfTray_ = false;
        window_->hide();
    }
}

bool TrayIcon::MinimizedForWantOfTray() const
{
    if (!minimizedForWantOfTray_)
        return false;
    // Where minimized cannot be told, a window the user is not working in,
    // nor in one of its dialogs.
    return window_->isMinimized() || (minimizesOnlyShownWindows_ && !QApplication::activeWindow());
}

void TrayIcon::MinimizeForWantOfTray()
{
    window_->showMinimized();
    minimizedForWantOfTray_ = true;
    QWindow* handle = window_->windowHandle();
    if (minimizesOnlyShownWindows_ && handle && !handle->isExposed())
        handle->installEventFilter(this);
}

// Asked again once the window is on screen, after its first frame.
bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    auto* handle = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
        handle->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (window_ && minimizedForWantOfTray_ && window_->isVisible())
                window_->showMinimized();
        });
    }
    return QSystemTrayIcon::eventFilter(watched, event);
}

void TrayIcon::WindowRestored() { minimizedForWantOfTray_ = false; }

QString TrayIcon::BalloonText(const QStringList& texts, bool readAsMarkup, qsizetype earlierNotShown)
{
    // While notices keep coming, the latest are what the user must read.
    QStringList shown;
    const qsizetype earlier = std::max<qsizetype>(texts.size() - kMostBalloonNotices, 0) + earlierNotShown;
    if (earlier > 0)
        shown.append(earlier == 1 ? QStringLiteral("1 earlier notice is not shown.")
                                  : QStringLiteral("%1 earlier notices are not shown.").arg(earlier));
    for (const QString& text : texts.mid(std::max<qsizetype>(texts.size() - kMostBalloonNotices, 0))) {
        if (text.size() <= kMostBalloonNoticeChars) {
            shown.append(text);
            continue;
        }
        // Cut between characters, not inside a surrogate pair.
        qsizetype kept = kMostBalloonNoticeChars - 1;
        if (text.at(kept - 1).isHighSurrogate())
            --kept;
        shown.append(text.left(kept) + QChar(0x2026));
    }
    const QString text = shown.join(QLatin1Char('\n'));
    return readAsMarkup ? text.toHtmlEscaped() : text;
}

void TrayIcon::ShowBalloon(const QString& title, const QString& text, int timeoutMs)
{
    // A second notice within a balloon's time would otherwise replace the
    // first one unread.
    const bool joins = title == balloonTitle_ && !balloonEnds_.hasExpired() && !messagesStack_();
    if (!joins) {
        balloonTexts_.clear();
        balloonTextsDropped_ = 0;
    }
    balloonTitle_ = title;
    balloonTexts_.append(text);
    // A stream of notices joins one balloon for as long as it lasts.
    if (balloonTexts_.size() > kMostBalloonNotices) {
        balloonTextsDropped_ += balloonTexts_.size() - kMostBalloonNotices;
        balloonTexts_.remove(0, balloonTexts_.size() - kMostBalloonNotices);
    }
    const int shownMs = joins ? static_cast<int>(std::max<qint64>(timeoutMs, balloonEnds_.remainingTime())) : timeoutMs;
    balloonEnds_.setRemainingTime(shownMs);
    if (isVisible()) {
        showMessage(title, BalloonText(balloonTexts_, messagesReadMarkup_(), balloonTextsDropped_),
                    QSystemTrayIcon::Information, shownMs);
    }
    emit Balloon(title, text);
}

bool TrayIcon::HideWindow()
{
    if (!window_)
        return false;
    if (!Available()) {
        // Hidden without a notification area, the window could not be found again.
        MinimizeForWantOfTray();
        return false;
    }
    window_->hide();
    return true;
}

} // namespace quorvane
