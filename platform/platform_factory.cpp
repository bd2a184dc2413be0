#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/contract/platform.h"
#include "platform/simulated/simulated_machine.h"

namespace quorvane {

std::unique_ptr<Platform> CreatePlatform()
{
    auto platform = CreateNativePlatform();
    const char* kind = std::getenv("QUORVANE_PLATFORM");
    if (kind && std::string(kind) == "simulated") {
        const char* dir = std::getenv("QUORVANE_SIM_DIR");
        std::filesystem::path folder = dir && *dir ? dir : std::filesystem::current_path();
        InstallSimulatedMachine(*platform, std::make_shared<SimulatedMachine>(folder));
    }
    return platform;
}

} // namespace quorvane
