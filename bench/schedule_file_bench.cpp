// Load and save of schedule files of growing length; both should grow
// linearly with the number of lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "storage/schedule_file.h"

namespace {

using namespace quorvane;
namespace fs = std::filesystem;

// One clock of each kind, as the editors write them.
const RowCells kRows[] = {
    {"0", "Once<P align=\"center\"></P>", "24.12.2025 18:00:00", "Before the holiday", "5", "11", "1", "Shutdown",
     "24.12.2025 18:00:00", "", "0"},
    {"3", "Daily<P align=\"center\"></P>", "Each Monday,Wednesday,Friday at 12:30:00", "", "5", "11", "1", "Lock",
     "12:30:00", "Monday,Wednesday,Friday", "0"},
    {"1", "Count timer<P align=\"center\"></P>", "01:00:00", "Say \"bye\"", "6", "14", "0", "Restart", "01:00:00",
     "20.12.2025 09:15:00", "0"},
    {"2", "Idle time<P align=\"center\"></P>", "00:10:00", "", "5", "12", "1", "Log off", "00:10:00", "", "0"},
    {"4", "Battery percentage<P align=\"center\"></P>", "When power is at 10%", "Laptop, travel", "5", "13", "1",
     "Hibernate", "10", "", "0"},
};

// A scratch folder with a random name under the system temporary folder, created on construction
// and removed with all its contents on destruction, so each benchmark writes a file of its own and
// leaves nothing behind.
class Folder {
public:
    Folder()
    {
        std::random_device random;
        // The number from std::random_device makes it unlikely that runs side by side share a
        // folder.
        path_ = fs::temp_directory_path() / ("quorvane-bench-" + std::to_string(random()));
        fs::create_directory(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    // The save and the later load both ask for the file name here, from the same folder path.
    std::string File() const { return ListFileNameFor(Utf8FromPath(path_)); }

private:
    fs::path path_;
};

// Line i takes kRows[i % 5], so 1000 lines hold 200 clocks of each kind.
void Fill(ScheduleTable& table, std::int64_t lines)
{
    std::vector<RowCells> rows;
    // Reserving once avoids regrowing the vector while up to 100000 rows are copied in.
    rows.reserve(static_cast<std::size_t>(lines));
    for (std::int64_t i = 0; i < lines; ++i)
        rows.push_back(kRows[i % 5]);
    table.ReplaceDataRows(std::move(rows));
}

void BM_SaveOperationsList(benchmark::State& state)
{
    Folder folder;
    ScheduleTable table;
    Fill(table, state.range(0));
    for (auto _ : state)
        SaveOperationsList(table, folder.File());
    // Items are lines; bytes are the size of the file from the last save, times the iterations.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(folder.File())));
    // SetComplexityN gives Complexity() the line count to fit the times against.
    state.SetComplexityN(state.range(0));
}

void BM_LoadScheduleFile(benchmark::State& state)
{
    Folder folder;
    {
        ScheduleTable table;
        Fill(table, state.range(0));
        SaveOperationsList(table, folder.File());
    }
    ScheduleTable table;
    // The same table is reused, so after the first iteration its memory is warm.
    for (auto _ : state) {
        LoadScheduleFile(table, folder.File());
        // DoNotOptimize keeps the load's result in use, so the call is not dropped.
        benchmark::DoNotOptimize(table.RowCount());
    }
    // A loaded table counts one row more than its data rows, so 1000 lines load as 1001 rows.
    if (table.RowCount() != state.range(0) + 1)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(folder.File())));
    state.SetComplexityN(state.range(0));
}

// As at start-up: the table is new, so none of its memory is warm.
void BM_LoadIntoNewTable(benchmark::State& state)
{
    Folder folder;
    {
        ScheduleTable table;
        Fill(table, state.range(0));
        SaveOperationsList(table, folder.File());
    }
    // A new table each iteration; freeing it is paused out of timing, so only allocation and
    // loading are counted.
    for (auto _ : state) {
        auto table = std::make_unique<ScheduleTable>();
        LoadScheduleFile(*table, folder.File());
        benchmark::DoNotOptimize(table->RowCount());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

} // namespace

// Sizes a hundredfold apart let Complexity() check that the time grows in line with the count.
BENCHMARK(BM_SaveOperationsList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadScheduleFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadIntoNewTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
