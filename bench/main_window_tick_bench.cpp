// One tick inside the real main window over the simulated machine: the
// scheduler, the model's cell changes, the grid and the tray's tooltip,
// with the window hidden (in the tray) or shown (and painted after every
// tick, on the offscreen platform unless another is chosen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "bench/bench_schedule.h"
#include "platform/contract/platform.h"
#include "platform/simulated/simulated_machine.h"
#include "storage/schedule_file.h"
#include "ui/Main.h"
#include "ui/app_context.h"
#include "ui/form_creation.h"

namespace quorvane {
namespace {

std::vector<RowCells> ScheduleRows(int clocks, const Platform& platform)
{
    ScheduleTable scratch;
    bench::FillSchedule(scratch, clocks, platform.clock->Now(), platform.regionalFormat->Current());
    std::vector<RowCells> rows(static_cast<std::size_t>(scratch.RowCount() - 1));
    for (int row = 1; row < scratch.RowCount(); ++row) {
        for (int column = 0; column < kColumnCount; ++column)
            rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)] = scratch.Cell(column, row);
    }
    return rows;
}

void BM_MainWindowTick(benchmark::State& state)
{
    const int clocks = static_cast<int>(state.range(0));
    const bool shown = state.range(1) != 0;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("app");
    QDir(dir.path()).mkpath("sim");
    QDir(dir.path()).mkpath("config");
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    const std::string sim = (dir.path() + "/sim").toStdString();
    std::ofstream(sim + "/power") << "1 100"; // on mains power

    auto platform = CreateNativePlatform();
    InstallSimulatedMachine(*platform, std::make_shared<SimulatedMachine>(sim));
    AppContext context;
    context.platform = platform.get();
    context.boxes = platform->messageBoxes.get();
    context.executableFolder = (dir.path() + "/app").toStdString();
    context.executablePath = context.executableFolder + "/quorvane";

    CreateForms(context, {"x"});
    FMain->TimerAlarm.stop(); // the benchmark ticks
    const std::vector<RowCells> rows = ScheduleRows(clocks, *platform);
    FMain->Table().ReplaceDataRows(rows);
    if (shown) {
        FMain->show();
        QApplication::processEvents();
    }

    std::int64_t ticks = 0;
    for (auto _ : state) {
        FMain->RunTick();
        QApplication::processEvents(); // what the tick posted: repaints, tooltips
        // Counters lose a second per tick; refill long before they near zero.
        if (++ticks % 20'000 == 0) {
            state.PauseTiming();
            FMain->Table().ReplaceDataRows(rows);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    if (SimulatedMachine(sim).ReadInput("calls.log").value_or("").find("message") != std::string::npos)
        state.SkipWithError("a clock warned or fired");
    DestroyForms();
    state.SetItemsProcessed(state.iterations() * clocks);
}

BENCHMARK(BM_MainWindowTick)
    ->ArgNames({"clocks", "shown"})
    ->ArgsProduct({{20, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvane

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
