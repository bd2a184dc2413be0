#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/contract/platform.h"
#include "platform/simulated/simulated_machine.h"

namespace quorvane {
namespace {

// The folder of the simulated machine. Windows hands narrow environment
// strings over in the ANSI code page, which cannot hold every folder name.
// Without one the trial would keep its clocks in whatever folder it was
// started from, beside the program perhaps, where a real start would carry
// them out: it does not start.
std::filesystem::path SimulatedFolder()
{
#ifdef _WIN32
    const wchar_t* dir = _wgetenv(L"QUORVANE_SIM_DIR");
#else
    const char* dir = std::getenv("QUORVANE_SIM_DIR");
#endif
    if (dir && *dir)
        return std::filesystem::path(dir);
    std::fputs("QUORVANE_PLATFORM=simulated needs QUORVANE_SIM_DIR, the simulated machine's folder (its inputs, its "
               "calls.log and the trial's clocks).\n",
               stderr);
    std::exit(1);
}

} // namespace

std::unique_ptr<Platform> CreatePlatform()
{
    auto platform = CreateNativePlatform();
    const char* kind = std::getenv("QUORVANE_PLATFORM");
    if (kind && std::string(kind) == "simulated") {
        InstallSimulatedMachine(*platform, std::make_shared<SimulatedMachine>(SimulatedFolder()));
    }
    return platform;
}

} // namespace quorvane
