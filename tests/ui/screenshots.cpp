/*
 * Takes PNG pictures of every application window against a simulated machine in a temporary
 * folder: once in the normal theme, and once more under a dark theme in a "dark" subfolder.
 * SaveScreenshotSet creates the forms and fills the main table with five sample clocks through
 * Row. It then opens each clock editor in its add and edit states, followed by every other form,
 * and saves each through Save. DestroyForms ends every set, so the second pass creates the forms
 * anew.
 */
#include "screenshots.h"

#include <QAbstractItemView>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/clock_kind.h"
#include "dark_palette.h"
#include "platform/contract/platform.h"
#include "platform/simulated/simulated_machine.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"
#include "ui/Main.h"
#include "ui/app_context.h"
#include "ui/form_creation.h"

namespace quorvane::testing {
namespace {

// Fills every column of one table row; the active flag is always "1" and the warned flag "0".
// operation indexes kOperationNames, so it must be a valid operation number.
RowCells Row(int operation, const std::string& occurrence, const std::string& schedule, const std::string& comment,
             std::string_view kind, const std::string& trigger, const std::string& days)
{
    RowCells cells;
    cells[OperationImage] = std::to_string(operation);
    cells[Occurrence] = occurrence + std::string(kCentreMarkup);
    cells[Schedule] = schedule;
    cells[Comment] = comment;
    cells[ActiveImage] = std::to_string(Image::Active);
    cells[KindCode] = std::string(kind);
    cells[ActiveFlag] = "1";
    cells[OperationName] = std::string(kOperationNames[operation]);
    cells[TriggerValue] = trigger;
    cells[Days] = days;
    cells[WarnedFlag] = "0";
    return cells;
}

// The 150 ms wait gives the newly shown window time to lay out and paint before grab() copies it.
void Save(QWidget* window, const QString& path)
{
    window->show();
    QTest::qWait(150);
    window->grab().save(path);
}

int SaveScreenshotSet(const QString& folder)
{
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    // The simulated machine keeps its state under scratch/sim and the data folder is the scratch
    // folder too, so the sample clocks live only there; QTemporaryDir removes it when scratch goes
    // out of scope.
    QDir(scratch.path()).mkpath("sim");
    auto platform = CreateNativePlatform();
    InstallSimulatedMachine(*platform, std::make_shared<SimulatedMachine>((scratch.path() + "/sim").toStdString()));
    AppContext context;
    context.platform = platform.get();
    context.boxes = platform->messageBoxes.get();
    context.executableFolder = scratch.path().toStdString();
    context.dataFolder = context.executableFolder;
    context.executablePath = context.executableFolder + "/quorvane";
    CreateForms(context, {"--screenshots"});
    FMain->TimerAlarm.stop(); // the pictures show the clocks as written

    ScheduleTable& table = FMain->Table();
    table.ReplaceDataRows({
        Row(0, "Once", "2026-12-24 18:00:00", "Before the holiday", ClockKind::SpecificTime, "2026-12-24 18:00:00", ""),
        Row(3, "Daily", "Each Monday,Wednesday,Friday at 12:30:00", "Lunch", ClockKind::SpecificTime, "12:30:00",
            "Monday,Wednesday,Friday"),
        Row(1, "Count timer", "00:42:10", "Say \"bye\"", ClockKind::Counter, "00:42:10", "2026-12-20 09:15:00"),
        Row(2, "Idle time", "00:10:00", "", ClockKind::IdleTime, "00:10:00", ""),
        Row(4, "Battery percentage", "When power is at 10%", "Laptop, travel", ClockKind::BatteryPercentage, "10", ""),
    });
    // Clock rows start at 1; each row's image is attached from the number written in its image
    // columns.
    for (int row = 1; row < table.RowCount(); ++row) {
        table.AttachImageFromText(OperationImage, row);
        table.AttachImageFromText(ActiveImage, row);
    }
    table.SelectRow(2);
    FMain->resize(560, 230);

    int saved = 0;
    // Each editor as it opens to add and to edit; the specific-time editor
    // also with its two drop-down lists open.
    const auto editor = [&](QDialog* dialog, const QString& name, const std::function<void()>& add,
                            const std::function<void()>& edit) {
        add();
        Save(dialog, folder + "/" + name + "-add.png");
        dialog->hide();
        edit();
        Save(dialog, folder + "/" + name + "-edit.png");
        saved += 2;
    };
    // The edit rows follow the order above: 2 is the daily clock, 3 the counter, 4 the idle time
    // and 5 the battery clock.
    editor(
        FClock, "clock", [] { FClock->PrepareAdd(); }, [] { FClock->PrepareEdit(2); });
    // The time editor still shows the daily clock while its two lists are opened, and is hidden
    // only after both pictures.
    FClock->COperation->showPopup();
    QTest::qWait(100);
    // The open list is a separate popup window, so that window is grabbed rather than the combo
    // box.
    FClock->COperation->view()->window()->grab().save(folder + "/clock-operations.png");
    FClock->COperation->hidePopup();
    FClock->CheckDays->showPopup();
    QTest::qWait(100);
    FClock->CheckDays->List()->grab().save(folder + "/clock-days.png");
    FClock->CheckDays->hidePopup();
    FClock->hide();
    editor(
        FCounter, "counter", [] { FCounter->PrepareAdd(); }, [] { FCounter->PrepareEdit(3); });
    FCounter->hide();
    editor(
        FIdleTime, "idletime", [] { FIdleTime->PrepareAdd(); }, [] { FIdleTime->PrepareEdit(4); });
    FIdleTime->hide();
    editor(
        FBattery, "battery", [] { FBattery->PrepareAdd(); }, [] { FBattery->PrepareEdit(5); });
    FBattery->hide();

    // The four editors were saved above and are skipped; every other existing form gives one
    // picture.
    for (const auto& [name, window] : ExistingForms()) {
        if (window == FClock || window == FCounter || window == FIdleTime || window == FBattery)
            continue;
        QString file = QString::fromLatin1(name).mid(1).toLower(); // FMain -> main
        if (file == "main")
            file = "main-window";
        Save(window, folder + "/" + file + ".png");
        // Every form but the main window is hidden again after its picture.
        if (window != FMain)
            window->hide();
        ++saved;
    }
    DestroyForms();
    // 0 when at least one picture was taken, 1 otherwise; the result of save() itself is not
    // checked.
    return saved > 0 ? 0 : 1;
}

} // namespace

int SaveScreenshots(const QString& folder)
{
    // The dark set is taken only when the light set returned 0; otherwise the light result is
    // returned. DarkTheme is declared after the light set, so it is alive only while the second
    // set is taken.
    const int light = SaveScreenshotSet(folder);
    // The same windows on a dark desktop.
    DarkTheme dark;
    return light == 0 ? SaveScreenshotSet(folder + "/dark") : light;
}

} // namespace quorvane::testing
