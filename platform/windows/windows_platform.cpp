/*
 * Builds the Windows Platform by filling each slot with its Win32 implementation. The power,
 * idle-time and address-opener parts take their default tables, which call the real system; only
 * tests pass tables of their own.
 */
#include "platform/windows/windows_backends.h"

namespace quorvane {

std::unique_ptr<Platform> CreateNativePlatform()
{
    auto p = std::make_unique<Platform>();
    p->power = windows_backend::CreatePowerControl();
    p->idleTime = windows_backend::CreateIdleTimeSource();
    p->powerStatus = windows_backend::CreatePowerStatusSource();
    p->settings = windows_backend::CreateSettingsStore();
    p->startAtLogon = windows_backend::CreateStartAtLogon();
    p->singleInstance = windows_backend::CreateSingleInstance();
    p->dataFolder = windows_backend::CreateDataFolder();
    p->folderAccess = windows_backend::CreateFolderAccess();
    p->regionalFormat = windows_backend::CreateRegionalFormatSource();
    p->addressOpener = windows_backend::CreateAddressOpener();
    p->clock = windows_backend::CreateLocalClock();
    p->systemEvents = windows_backend::CreateSystemEvents();
    return p;
}

} // namespace quorvane
