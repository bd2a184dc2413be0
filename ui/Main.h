#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "core/schedule_table.h"
#include "core/scheduler_tick.h"
#include "core/wake_policy.h"
#include "ui/app_context.h"
#include "ui/image_list.h"
#include "ui/tray_hint.h"
#include "ui/tray_icon.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace quorvane {
class ScheduleTableModel;
}

// The main window: the schedule table in its grid, the toolbar, the tray
// icon and the once-a-second scheduler. Closing it only hides it; the
// program goes on in the notification area until Exit.
class TFMain : public QWidget {
    Q_OBJECT
public:
    // arguments: the command line without the program's path.
    TFMain(quorvane::AppContext& context, QStringList arguments, QWidget* parent = nullptr);
    ~TFMain() override;

    quorvane::ScheduleTable& Table() { return *table_; }
    const quorvane::ImageList& ImageList1() const { return imageList1_; }
    quorvane::AppContext& Context() { return context_; }
    const std::string& ListFileName() const { return context_.listFileName; }

    // Controls, named as the other windows and the tests know them.
    QTableView* SG1 = nullptr;
    QObject* gridViewport_ = nullptr;
    QToolButton* AdvToolBarButton1 = nullptr; // Add, split
    QToolButton* GEdit = nullptr;
    QToolButton* GDelete = nullptr;
    QToolButton* AdvToolBarMenuButton1 = nullptr; // Options...
    QToolButton* GAbout = nullptr;
    QMenu* AddMenu = nullptr;
    // Without a notification area, closing and "/auto" minimize the
    // window instead of hiding it.
    quorvane::TrayIcon* TrayIcon1 = nullptr;
    QTimer TimerAlarm;

public slots:
    void AdvToolBarButton1Click();
    void Specifictime1Click();
    void Counter1Click();
    void Idletime1Click();
    void Baterypercentage1Click();
    void SG1DblClick();
    void GEditClick();
    void GDeleteClick();
    void AdvToolBarMenuButton1Click();
    void GAboutClick();
    void Shutdown1Click();
    void Restart1Click();
    void Logoff1Click();
    void Lock1Click();
    void Hibernate1Click();
    void MenuItem3Click();
    void TrayIcon1DblClick();
    void TimerAlarmTimer();
    // The computer woke from sleep: the tick runs at once and follows the
    // seconds again.
    void SystemResumed();

    // One tick of the scheduler and of what shows it, whatever the second;
    // TimerAlarmTimer runs it at most once a second.
    void RunTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OpenTrayMenuFromKeyboard();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildToolbar();
    void BuildGrid();
    void ConnectTray();
    void FormClose();
    void AfterConstruction();
    void AfterFirstShowing();
    void UpdateCommands();
    void SelectInView(int row);
    void OnViewRowChanged(int modelRow);
    void ConfirmAndExecute(const char* question, const char* title, const char* name);
    quorvane::MessageResult AskAboutClock(quorvane::RowId id, const std::string& question, const std::string& title);
    void ArmTimerAlarm(int minimumDelayMs = 0);
    void TickSecond(std::int64_t epochMilliseconds);
    void AfterTick();
    quorvane::TickReaders Readers();
    void TellLater(const std::string& message);
    bool ReadWarningOnce();
    void IdleTimeUnavailable();
    void ShowNotice(const std::string& message);
    void UpdateTrayToolTip();
    void Report(const std::string& message);

    quorvane::AppContext& context_;
    QStringList arguments_;
    quorvane::ImageList imageList1_;
    // The table outlives its model, which unregisters from it.
    std::unique_ptr<quorvane::ScheduleTable> table_;
    std::unique_ptr<quorvane::ScheduleTableModel> model_;
    std::unique_ptr<quorvane::Scheduler> scheduler_;
    std::unique_ptr<quorvane::ArmingWatch> armingWatch_;
    quorvane::TrayToolTipKeeper trayToolTip_;

    bool AutoHidden = false;
    bool AboutShown = false;
    bool BalloonShown = false;
    bool firstShowingSeen_ = false;
    bool settingViewSelection_ = false;
    bool warningErrorReported_ = false;
    std::int64_t lastTickSecond_ = -1;
    bool disarmed_ = false; // the timer stopped since no clock was armed
};
