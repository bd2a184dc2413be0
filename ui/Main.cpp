#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "core/clock_gone_watch.h"
#include "core/clock_kind.h"
#include "core/notice_texts.h"
#include "core/power_actions.h"
#include "core/wake_policy.h"
#include "storage/schedule_file.h"
#include "storage/settings.h"
#include "ui/About.h"
#include "ui/Options.h"
#include "ui/editor_controls.h"
#include "ui/exception_report.h"
#include "ui/forms.h"
#include "ui/image_cell_delegate.h"
#include "ui/resume_watch.h"
#include "ui/schedule_grid.h"
#include "ui/schedule_table_model.h"
#include "ui/shaded_panel.h"
#include "ui/toolbar_pieces.h"
#include "ui/tray_hint.h"

#include "ui/edit_dispatch.h"

using namespace quorvane;

namespace {

constexpr const char* kBalloonTitle = "Quorvane";
constexpr const char* kBackgroundText = "Quorvane is working in the background!";
constexpr const char* kNoTrayCloseQuestion =
    "This desktop has no notification area for Quorvane to wait in.\n\nExit Quorvane? Its clocks do not run until "
    "it is started again. Choose No to keep it running, minimized.";
constexpr const char* kIdleUnavailableText =
    "Idle time cannot be read on this desktop, so idle-time clocks will not fire.";
// A notice is read, not glanced at: it stays as long as the desktop's usual messages.
constexpr int kNoticeBalloonMs = 10000;
// How long after a second boundary the tick runs: late enough that the
// clock reads the new second, early enough to keep the tick in it.
constexpr int kTickOffsetMs = 10;
// How far from that point a tick may land before the timer is started
// again: the timer itself keeps to the second, only the wall clock moves.
constexpr int kTickToleranceMs = 10;

std::int64_t EpochMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

TFMain::TFMain(AppContext& context, QStringList arguments, QWidget* parent)
    : QWidget(parent), context_(context), arguments_(std::move(arguments)), table_(std::make_unique<ScheduleTable>())
{
    setWindowTitle(QStringLiteral("Quorvane 1.5"));
    setWindowIcon(ImageList::ApplicationIcon());
    KeepEightPointFont(*this);
    context_.table = table_.get();
    model_ = std::make_unique<ScheduleTableModel>(*table_, imageList1_);
    BuildControls();
    resize(509, 179);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    context_.listFileName = ListFileNameFor(context_.dataFolder);
    RemoveStaleTemporaryFiles(context_.listFileName);
    LoadScheduleFile(*table_, context_.listFileName);
    EnableShutdownPrivilege(*context_.platform->power);

    SchedulerServices services;
    services.power = context_.platform->power.get();
    services.boxes = context_.boxes;
    services.read = Readers();
    services.save = [this] { context_.Save(); };
    services.idleTimeUnavailable = [this] { IdleTimeUnavailable(); };
    // Outcomes of operations may come from the event loop at any time, also
    // after this window is gone.
    services.notice = [window = QPointer<TFMain>(this)](const std::string& message) {
        if (window)
            window->TellLater(message);
    };
    scheduler_ = std::make_unique<Scheduler>(*table_, std::move(services));
    scheduler_->CoverUpToNow();

    TimerAlarm.setTimerType(Qt::PreciseTimer);
    connect(&TimerAlarm, &QTimer::timeout, this, &TFMain::TimerAlarmTimer);
    armingWatch_ = std::make_unique<ArmingWatch>(*table_, [this] {
        if (!TimerAlarm.isActive())
            ArmTimerAlarm();
    });
    // The first tick comes a whole second after start-up at the earliest,
    // as one interval of the timer would; later ones follow the seconds.
    ArmTimerAlarm(1000);
    InstallResumeWatch(this, [this] { SystemResumed(); });
    if (NotificationArea* area = context_.platform->notificationArea.get())
        TrayIcon1->FollowNotificationArea(*area);

    SelectInView(table_->SelectedRow());
    UpdateCommands();
    // At the message loop's first turn, before anything else it runs.
    QTimer::singleShot(0, this, &TFMain::AfterConstruction);
}

// None of this is needed for the window's first picture, and each part
// waits on the desktop's tray or its buses, or walks the whole schedule:
// started from the loop, it lets the window be mapped first.
void TFMain::AfterConstruction()
{
    if (context_.platform->systemEvents)
        context_.platform->systemEvents->OnResume([this] { SystemResumed(); });
    UpdateTrayToolTip();
    TrayIcon1->show();
}

TFMain::~TFMain()
{
    TimerAlarm.stop();
    armingWatch_.reset();
    if (TrayIcon1)
        TrayIcon1->hide();
    // The view goes before the model it shows.
    if (gridViewport_)
        gridViewport_->removeEventFilter(this);
    gridViewport_ = nullptr;
    delete SG1;
    SG1 = nullptr;
    if (context_.table == table_.get())
        context_.table = nullptr;
}

void TFMain::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolbar());
    BuildGrid();
    layout->addWidget(SG1, 1);
    TrayIcon1 = new TrayIcon(*this, imageList1_);
    ConnectTray();
}

QWidget* TFMain::BuildToolbar()
{
    auto* pager = new ShadedPanel(QColor(0xf7, 0xfa, 0xfd), QColor(0xdb, 0xe6, 0xf4), Qt::Vertical, this);
    pager->setObjectName(QStringLiteral("AdvToolBarPager1"));
    pager->SetBottomLine(QColor(0xa8, 0xbd, 0xd8));

    AdvToolBarButton1 = new ToolbarButton(pager, QStringLiteral("Add"), ImageList::ToolbarIcon("add"));
    AddMenu = new QMenu(this);
    KeepEightPointFont(*AddMenu);
    auto* specific = AddMenu->addAction(imageList1_.Icon(Image::SpecificTime), QStringLiteral("Specific time..."));
    auto* counter = AddMenu->addAction(imageList1_.Icon(Image::Counter), QStringLiteral("Counter..."));
    auto* idle = AddMenu->addAction(imageList1_.Icon(Image::IdleTime), QStringLiteral("Idle time..."));
    auto* battery =
        AddMenu->addAction(imageList1_.Icon(Image::BatteryPercentage), QStringLiteral("Battery percentage..."));
    connect(specific, &QAction::triggered, this, &TFMain::Specifictime1Click);
    connect(counter, &QAction::triggered, this, &TFMain::Counter1Click);
    connect(idle, &QAction::triggered, this, &TFMain::Idletime1Click);
    connect(battery, &QAction::triggered, this, &TFMain::Baterypercentage1Click);
    AdvToolBarButton1->setMenu(AddMenu);
    AdvToolBarButton1->setPopupMode(QToolButton::MenuButtonPopup);
    connect(AdvToolBarButton1, &QToolButton::clicked, this, &TFMain::AdvToolBarButton1Click);

    GEdit = new ToolbarButton(pager, QStringLiteral("Edit..."), ImageList::ToolbarIcon("edit"));
    GEdit->setEnabled(false);
    connect(GEdit, &QToolButton::clicked, this, &TFMain::GEditClick);
    GDelete = new ToolbarButton(pager, QStringLiteral("Delete"), ImageList::ToolbarIcon("delete"));
    GDelete->setEnabled(false);
    connect(GDelete, &QToolButton::clicked, this, &TFMain::GDeleteClick);
    AdvToolBarMenuButton1 = new ToolbarButton(pager, QStringLiteral("Options..."), ImageList::ToolbarIcon("options"));
    connect(AdvToolBarMenuButton1, &QToolButton::clicked, this, &TFMain::AdvToolBarMenuButton1Click);
    GAbout = new ToolbarButton(pager, QStringLiteral("About"), ImageList::ToolbarIcon("about"));
    connect(GAbout, &QToolButton::clicked, this, &TFMain::GAboutClick);

    pager->setFixedHeight(kToolbarHeight);
    auto* row = new QHBoxLayout(pager);
    row->setContentsMargins(2, 0, 2, 1);
    row->setSpacing(0);
    row->addWidget(new ToolbarGroup(*pager, QStringLiteral("Clock"), {AdvToolBarButton1, GEdit, GDelete}));
    row->addWidget(new ToolbarDivider(*pager));
    row->addWidget(new ToolbarGroup(*pager, QStringLiteral("Info"), {AdvToolBarMenuButton1, GAbout}));
    row->addStretch(1);
    return pager;
}

void TFMain::BuildGrid()
{
    auto* grid = new ScheduleGrid(this);
    SG1 = grid;
    SG1->setAccessibleName(QStringLiteral("Clocks"));
    // The list is what the window is for: Return and Delete act on it at once.
    SG1->setFocus();
    connect(model_.get(), &ScheduleTableModel::CellChangesStarting, grid, &ScheduleGrid::BeginCellChanges);
    connect(model_.get(), &ScheduleTableModel::CellChangesDone, grid, &ScheduleGrid::EndCellChanges);
    SG1->setModel(model_.get());
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setSelectionMode(QAbstractItemView::SingleSelection);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the buttons instead of walking its cells,
    // which would move the selected row unseen.
    SG1->setTabKeyNavigation(false);
    SG1->setShowGrid(true);
    SG1->setWordWrap(false);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(20);
    SG1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    auto* header = SG1->horizontalHeader();
    header->setFixedHeight(22);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    const int widths[] = {55, 105, 150, 0, 50};
    // A header wider than its column in the desktop's font is not cut, nor
    // the longest occurrence.
    for (int column = 0; column < 5; ++column) {
        if (widths[column])
            SG1->setColumnWidth(column, std::max(widths[column], header->sectionSizeHint(column)));
    }
    const int textMargins = 2 * (SG1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, SG1) + 1) + 2;
    SG1->setColumnWidth(
        Occurrence, std::max(SG1->columnWidth(Occurrence),
                             SG1->fontMetrics().horizontalAdvance(QStringLiteral("Battery percentage")) + textMargins));
    header->setSectionResizeMode(Comment, QHeaderView::Stretch);
    SG1->setItemDelegate(new TextCellDelegate(Qt::ElideRight, SG1));
    // A long weekday list keeps the time at its end in sight.
    SG1->setItemDelegateForColumn(Schedule, new MiddleElidingDelegate(SG1));
    auto* images = new ImageCellDelegate(SG1);
    SG1->setItemDelegateForColumn(OperationImage, images);
    SG1->setItemDelegateForColumn(ActiveImage, images);

    connect(SG1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    OnViewRowChanged(current.row());
            });
    // The grid always has a selected row; a click beside the rows keeps it.
    connect(SG1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!settingViewSelection_ && !model_->Restructuring() && !SG1->selectionModel()->hasSelection())
            SelectInView(table_->SelectedRow());
    });
    connect(model_.get(), &ScheduleTableModel::SelectedRowChanged, this, [this](int row) {
        SelectInView(row);
        UpdateCommands();
    });
    connect(model_.get(), &ScheduleTableModel::ClocksChanged, this, &TFMain::UpdateCommands);
    model_->SetRowsInSight([grid = QPointer<QTableView>(SG1)] { return RowsInSight(grid); });
    gridViewport_ = SG1->viewport();
    gridViewport_->installEventFilter(this);
    SG1->installEventFilter(this);
}

void TFMain::ConnectTray()
{
    connect(TrayIcon1->Specifictime2, &QAction::triggered, this, &TFMain::Specifictime1Click);
    connect(TrayIcon1->Counter2, &QAction::triggered, this, &TFMain::Counter1Click);
    connect(TrayIcon1->Idletime2, &QAction::triggered, this, &TFMain::Idletime1Click);
    connect(TrayIcon1->Batterypercentage1, &QAction::triggered, this, &TFMain::Baterypercentage1Click);
    connect(TrayIcon1->Shutdown1, &QAction::triggered, this, &TFMain::Shutdown1Click);
    connect(TrayIcon1->Restart1, &QAction::triggered, this, &TFMain::Restart1Click);
    connect(TrayIcon1->Logoff1, &QAction::triggered, this, &TFMain::Logoff1Click);
    connect(TrayIcon1->Lock1, &QAction::triggered, this, &TFMain::Lock1Click);
    connect(TrayIcon1->Hibernate1, &QAction::triggered, this, &TFMain::Hibernate1Click);
    connect(TrayIcon1->MenuItem3, &QAction::triggered, this, &TFMain::MenuItem3Click);
    connect(TrayIcon1, &TrayIcon::ShowWindowAsked, this, &TFMain::TrayIcon1DblClick);
    // A tray opens its menu only for the mouse: Ctrl+Q and the Menu key
    // reach Exit and the menu from the window too. Shift+F10, the menu's
    // other key, comes as a context-menu request only on some platforms.
    auto* exitKey = new QAction(this);
    exitKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exitKey, &QAction::triggered, TrayIcon1->MenuItem3, &QAction::trigger);
    addAction(exitKey);
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, &TFMain::OpenTrayMenuFromKeyboard);
    addAction(menuKey);
}

void TFMain::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() != QContextMenuEvent::Keyboard || !TrayIcon1) {
        QWidget::contextMenuEvent(event);
        return;
    }
    OpenTrayMenuFromKeyboard();
}

void TFMain::OpenTrayMenuFromKeyboard() { TrayIcon1->PopupMenu1->exec(mapToGlobal(rect().center())); }

// Selection ------------------------------------------------------------------

void TFMain::SelectInView(int row)
{
    if (!SG1 || row < 1 || row >= table_->RowCount())
        return;
    settingViewSelection_ = true;
    const QModelIndex index = model_->index(ScheduleTableModel::ModelRow(row), 1);
    SG1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settingViewSelection_ = false;
    // The row Edit and Delete act on stays in sight: after a removal Qt has
    // moved the current row already, without scrolling to it.
    SG1->scrollTo(index);
}

void TFMain::OnViewRowChanged(int modelRow)
{
    if (settingViewSelection_ || model_->Restructuring())
        return;
    table_->SelectRow(ScheduleTableModel::TableRow(modelRow));
}

void TFMain::UpdateCommands()
{
    const bool clock = table_->RowCount() != 0 && !table_->Cell(Occurrence, table_->SelectedRow()).empty();
    GEdit->setEnabled(clock);
    GDelete->setEnabled(clock);
}

bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    // Compared with the pointer kept at creation: while the grid is being
    // destroyed its viewport still sends events, and the grid is no longer
    // a scroll area to ask.
    if (event->type() == QEvent::MouseButtonDblClick && watched == gridViewport_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SG1DblClick();
        return true;
    }
    // The grid's keys do what its buttons do, for those who use no mouse.
    if (event->type() == QEvent::KeyPress && watched == SG1) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && GEdit->isEnabled()) {
            GEditClick();
            return true;
        }
        if (key == Qt::Key_Delete && GDelete->isEnabled()) {
            GDeleteClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Commands -------------------------------------------------------------------

void TFMain::AdvToolBarButton1Click() { Specifictime1Click(); }

void TFMain::Specifictime1Click()
{
    if (FClock)
        AddSpecificTimeClock(*FClock);
}

void TFMain::Counter1Click()
{
    if (FCounter)
        AddCounterClock(*FCounter);
}

void TFMain::Idletime1Click()
{
    if (FIdleTime)
        AddIdleTimeClock(*FIdleTime);
}

void TFMain::Baterypercentage1Click()
{
    if (FBattery)
        AddBatteryClock(*FBattery);
}

void TFMain::SG1DblClick() { OpenEditorForSelectedRow(*table_, {FClock, FCounter, FIdleTime, FBattery}); }

void TFMain::GEditClick() { SG1DblClick(); }

// A clock that fires while its question waits takes the question along,
// as it does its warning: a Yes would act on nothing.
MessageResult TFMain::AskAboutClock(RowId id, const std::string& question, const std::string& title)
{
    const int depth = context_.boxes->OpenCount() + 1;
    const ClockGoneWatch watch(*table_, id, [this, depth] { context_.boxes->Close(depth); });
    return context_.boxes->Show(question, title, MessageIcon::Warning, MessageButtons::YesNo);
}

void TFMain::GDeleteClick()
{
    // The tick may remove or move rows while the question waits: delete the
    // clock that was asked about, wherever it now stands, or nothing.
    const RowId asked = table_->IdOfRow(table_->SelectedRow());
    if (AskAboutClock(asked, "Are you sure you want to delete this task?", "Delete") != MessageResult::Yes)
        return;
    const auto row = table_->RowOfId(asked);
    if (!row)
        return;
    table_->RemoveClockRow(*row);
    context_.Save();
}

void TFMain::AdvToolBarMenuButton1Click()
{
    if (FOptions)
        FOptions->exec();
}

void TFMain::GAboutClick()
{
    if (FAbout)
        FAbout->exec();
}

void TFMain::ConfirmAndExecute(const char* question, const char* title, const char* name)
{
    if (context_.boxes->Show(question, title, MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes)
        return;
    ExecuteOperation(name, *context_.platform->power,
                     [window = QPointer<TFMain>(this), operation = std::string(title)](const PowerOutcome& o) {
                         if (!o.done && window)
                             window->TellLater(RefusalNotice(operation, {}, {}, o.reason));
                     });
}

void TFMain::Shutdown1Click() { ConfirmAndExecute("Proceed with computer shutdown?", "Shutdown", "shutdown"); }
void TFMain::Restart1Click() { ConfirmAndExecute("Proceed with computer restart?", "Restart", "restart"); }
void TFMain::Logoff1Click() { ConfirmAndExecute("Proceed with log off?", "Log off", "log off"); }
void TFMain::Lock1Click() { ConfirmAndExecute("Proceed with lock?", "Lock", "lock"); }
void TFMain::Hibernate1Click() { ConfirmAndExecute("Proceed with hibernate?", "Hibernate", "hibernate"); }

void TFMain::MenuItem3Click()
{
    TrayIcon1->hide();
    // exit(), not quit(): quit() would ask this window to close, which it refuses.
    QCoreApplication::exit(0);
}

void TFMain::TrayIcon1DblClick()
{
    TrayIcon1->WindowRestored();
    // Hidden, the window lets go of the focus, and Qt would give it to Add
    // when it comes back: the list is what the window is for.
    const bool wasHidden = !isVisible();
    if (isMinimized())
        showNormal();
    else
        show();
    if (wasHidden && SG1)
        SG1->setFocus();
    raise();
    activateWindow();
}

// Showing, hiding ------------------------------------------------------------

void TFMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    FormClose();
}

void TFMain::FormClose()
{
    // Without a notification area the tray menu's Exit cannot be reached:
    // closing the window is the one way left to end the program.
    if (!TrayIcon1->Available()) {
        if (context_.boxes->Show(kNoTrayCloseQuestion, kBalloonTitle, MessageIcon::Question, MessageButtons::YesNo) ==
            MessageResult::Yes)
            MenuItem3Click();
        else
            TrayIcon1->HideWindow();
        return;
    }
    if (!TrayIcon1->HideWindow())
        return;
    if (!BalloonShown) {
        BalloonShown = true;
        TrayIcon1->ShowBalloon(kBalloonTitle, kBackgroundText);
    }
}

void TFMain::showEvent(QShowEvent* event)
{
    model_->SetShown(true);
    QWidget::showEvent(event);
    if (firstShowingSeen_)
        return;
    firstShowingSeen_ = true;
    // After the showing has been handled, so that the window is up first.
    QTimer::singleShot(0, this, &TFMain::AfterFirstShowing);
}

void TFMain::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Also when minimized: restoring shows the window again.
    model_->SetShown(false);
}

void TFMain::AfterFirstShowing()
{
    if (arguments_.size() == 1 && arguments_.front().toLower() == QStringLiteral("/auto") && !AutoHidden) {
        TrayIcon1->HideWindow();
        AutoHidden = true;
    }
    if (!AboutShown && arguments_.isEmpty()) {
        // Set first: the dialog's loop runs the timers and events on.
        AboutShown = true;
        GAboutClick();
    }
}

// The scheduler ---------------------------------------------------------------

// Armed only while a clock is: with nothing to do the program does not wake.
// The timer repeats, and each tick starts it anew (see TimerAlarmTimer).
void TFMain::ArmTimerAlarm(int minimumDelayMs)
{
    const auto delay = NextTickDelay(armingWatch_->AnyArmed(), EpochMilliseconds(), minimumDelayMs, kTickOffsetMs);
    if (!delay) {
        TimerAlarm.stop();
        disarmed_ = true;
        return;
    }
    // Woken from sleeping: the seconds since the last tick held no clock.
    if (disarmed_)
        scheduler_->CoverUpToNow();
    disarmed_ = false;
    TimerAlarm.start(*delay);
}

void TFMain::TimerAlarmTimer()
{
    const std::int64_t now = EpochMilliseconds();
    // Started anew before the tick, also when it is on the seconds: the
    // event loop fires no timer again while its own timeout still runs, and
    // a tick may wait in a box (a warning, a failed save) while the ticks
    // inside it must carry out the other clocks. Kept on the seconds first,
    // so that a tick that throws does not stop the scheduler.
    TimerAlarm.start(
        TickTimerRestart(now, TimerAlarm.interval(), kTickOffsetMs, kTickToleranceMs).value_or(TimerAlarm.interval()));
    TickSecond(now);
}

void TFMain::TickSecond(std::int64_t epochMilliseconds)
{
    const std::int64_t second = epochMilliseconds / 1000;
    // A timer that fires early must not tick a second twice; a late one
    // does not make up the seconds it missed.
    if (second == lastTickSecond_)
        return;
    lastTickSecond_ = second;
    RunTick();
}

void TFMain::RunTick()
{
    try {
        scheduler_->TimerAlarmTimer();
    } catch (...) {
        AfterTick();
        throw;
    }
    AfterTick();
}

void TFMain::AfterTick()
{
    UpdateTrayToolTip();
    // The last active clock went: sleep until one comes.
    if (!armingWatch_->AnyArmed()) {
        TimerAlarm.stop();
        disarmed_ = true;
    }
}

void TFMain::SystemResumed()
{
    if (!TimerAlarm.isActive())
        return;
    // The timer counted no time asleep: it finds the seconds anew.
    ArmTimerAlarm();
    TickSecond(EpochMilliseconds());
}

TickReaders TFMain::Readers()
{
    TickReaders read;
    read.now = [this] { return context_.Now(); };
    read.format = [this] { return context_.Format(); };
    read.idleMilliseconds = [this] { return context_.platform->idleTime->IdleMilliseconds(); };
    read.powerStatus = [this] { return context_.platform->powerStatus->Read(); };
    read.warningsOn = [this] { return ReadWarningOnce(); };
    read.suspendedMilliseconds = [this] { return context_.platform->clock->SuspendedMilliseconds(); };
    read.daylightSavingSeconds = [this] { return context_.platform->clock->DaylightSavingSeconds(); };
    return read;
}

bool TFMain::ReadWarningOnce()
{
    try {
        return ReadWarningSetting(*context_.platform->settings);
    } catch (const std::exception& e) {
        // A value the program never writes; telling the user every second
        // would bury the screen in boxes.
        if (!warningErrorReported_) {
            warningErrorReported_ = true;
            Report(e.what());
        }
        return false;
    }
}

void TFMain::IdleTimeUnavailable()
{
    if (TrayIcon1->ShowsBalloons())
        TrayIcon1->ShowBalloon(kBalloonTitle, kIdleUnavailableText, kNoticeBalloonMs);
    else
        context_.boxes->Show(kIdleUnavailableText, "Quorvane", MessageIcon::Warning, MessageButtons::Ok);
}

// Shown after the current event: a box inside a tick would let further
// ticks run while it waits.
void TFMain::TellLater(const std::string& message)
{
    QTimer::singleShot(0, this, [this, message] { ShowNotice(message); });
}

void TFMain::ShowNotice(const std::string& message)
{
    if (TrayIcon1->ShowsBalloons())
        TrayIcon1->ShowBalloon(kBalloonTitle, QString::fromStdString(message), kNoticeBalloonMs);
    else
        context_.boxes->Show(message, "Quorvane", MessageIcon::Warning, MessageButtons::Ok);
}

void TFMain::UpdateTrayToolTip()
{
    bool changed = false;
    // After a tick, the clock that fires next is the one its walk found.
    if (const TickOutlook* outlook = scheduler_->Outlook()) {
        changed = trayToolTip_.Update(*table_, outlook->next, outlook->format);
    } else {
        try {
            changed = trayToolTip_.Update(*table_, context_.Now(), context_.Format(), scheduler_->Cache());
        } catch (const std::exception&) {
            changed = trayToolTip_.UpdateToTitle();
        }
    }
    if (changed)
        TrayIcon1->setToolTip(QString::fromStdString(trayToolTip_.Text()));
}

void TFMain::Report(const std::string& message)
{
    ShowExceptionReport(*context_.boxes, ApplicationTitle(context_.executablePath), message);
}
