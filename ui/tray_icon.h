#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <functional>

#include "ui/image_list.h"

class QAction;
class QMenu;
class QWidget;

namespace quorvane {

class NotificationArea;

// The main window's icon in the notification area, with its menu. It knows
// whether the desktop shows it, and so where a hidden window can be found
// again: without a tray the window is minimized instead of hidden. What the
// menu items do is the window's affair.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    TrayIcon(QWidget& window, const ImageList& images);
    ~TrayIcon() override;

    // Whether the desktop offers a notification area, whose messages are
    // then seen. By default Qt's answer; a platform's own watch, when it has
    // one, is followed instead.
    void SetAvailability(std::function<bool()> available)
    {
        available_ = std::move(available);
        showsMessages_ = [this] { return Available(); };
        messagesStack_ = [] { return false; };
        messagesReadMarkup_ = [] { return false; };
    }
    void FollowNotificationArea(NotificationArea& area);
    bool Available() const { return available_(); }
    // A tray came or went: without one a hidden window comes back minimized;
    // a window minimized only for want of a tray goes into the one that came.
    void AvailabilityChanged();

    // A balloon can be seen: the icon is shown on a desktop that shows it
    // and its messages.
    bool ShowsBalloons() const { return isVisible() && showsMessages_(); }
    // For the time given, or the time a balloon of the program stays. Where
    // a balloon replaces the one before it, a balloon of the same title still
    // on screen is not lost: its texts stay, above the new one.
    void ShowBalloon(const QString& title, const QString& text, int timeoutMs = kBalloonMs);
    static constexpr int kBalloonMs = 1000;
    // The texts of the balloon last shown, oldest first: at most the latest
    // five.
    const QStringList& BalloonTexts() const { return balloonTexts_; }
    // What a balloon of these texts shows: a balloon taller than the screen
    // is placed off it, so long texts are cut short and many are counted.
    // Escaped where the message is read as markup, so that it shows as is.
    // The latest notices are shown, the earlier ones counted.
    static QString BalloonText(const QStringList& texts, bool readAsMarkup = false, qsizetype earlierNotShown = 0);
    static constexpr int kMostBalloonNotices = 5;
    static constexpr int kMostBalloonNoticeChars = 300;

    // The window was brought back on the user's request: theirs to place
    // from now on. The state changes the window system reports cannot tell
    // a user's restore from its own late report of the first showing.
    void WindowRestored();

    // Hides the window, or minimizes it where it could not be found again;
    // true when it was hidden.
    bool HideWindow();

    QMenu* PopupMenu1 = nullptr;
    QAction* Specifictime2 = nullptr;
    QAction* Counter2 = nullptr;
    QAction* Idletime2 = nullptr;
    QAction* Batterypercentage1 = nullptr;
    QAction* Shutdown1 = nullptr;
    QAction* Restart1 = nullptr;
    QAction* Logoff1 = nullptr;
    QAction* Lock1 = nullptr;
    QAction* Hibernate1 = nullptr;
    QAction* MenuItem3 = nullptr; // Exit

signals:
    // A balloon was asked for (shown only where there is a tray).
    void Balloon(const QString& title, const QString& text);
    // A click or a double-click on the icon.
    void ShowWindowAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MinimizeForWantOfTray();
    bool MinimizedForWantOfTray() const;

    QPointer<QWidget> window_;
    std::function<bool()> available_;
    std::function<bool()> showsMessages_;
    std::function<bool()> messagesStack_ = [] { return false; };
    std::function<bool()> messagesReadMarkup_ = [] { return false; };
    // Set while the window is minimized only because no tray could take it.
    bool minimizedForWantOfTray_ = false;
    // Wayland's compositors ignore a minimize asked before the window is on
    // screen, and never tell whether a window is minimized.
    const bool minimizesOnlyShownWindows_;
    QString balloonTitle_;
    QStringList balloonTexts_;
    qsizetype balloonTextsDropped_ = 0;
    QDeadlineTimer balloonEnds_;
};

} // namespace quorvane
