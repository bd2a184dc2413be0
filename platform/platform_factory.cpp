#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/contract/platform.h"
#include "platform/simulated/simulated_machine.h"

namespace quorvane {
namespace {

// The folder of the simulated machine. Windows hands narrow environment
// strings over in the ANSI code page, which cannot hold every folder name.
std::filesystem::path SimulatedFolder()
{
#ifdef _WIN32
    const wchar_t* dir = _wgetenv(L"QUORVANE_SIM_DIR");
#else
    const char* dir = std::getenv("QUORVANE_SIM_DIR");
#endif
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path();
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
