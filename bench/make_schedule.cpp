// Writes a schedule file of many active clocks in this machine's regional
// format, for the whole-process measurements:
//   make_schedule <clocks> <file>
#include <cstdio>
#include <exception>
#include <string>

#include "bench/bench_schedule.h"
#include "platform/contract/platform.h"
#include "storage/schedule_file.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_schedule <clocks> <file>\n");
        return 2;
    }
    try {
        const auto platform = quorvane::CreateNativePlatform();
        quorvane::ScheduleTable table;
        quorvane::bench::FillSchedule(table, std::stoi(argv[1]), platform->clock->Now(),
                                      platform->regionalFormat->Current());
        quorvane::SaveOperationsList(table, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_schedule: %s\n", e.what());
        return 1;
    }
    return 0;
}
