/*
 * Builds the native Platform for Linux. It fills each of its members with the matching backend
 * factory, one call per member, in the order written here. The caller owns the result, and each
 * part is made once at this point rather than on first use.
 */
#include "platform/linux/linux_backends.h"

namespace quorvane {

std::unique_ptr<Platform> CreateNativePlatform()
{
    auto p = std::make_unique<Platform>();
    p->power = linux_backend::CreatePowerControl();
    p->idleTime = linux_backend::CreateIdleTimeSource();
    p->powerStatus = linux_backend::CreatePowerStatusSource();
    p->settings = linux_backend::CreateSettingsStore();
    p->startAtLogon = linux_backend::CreateStartAtLogon();
    p->singleInstance = linux_backend::CreateSingleInstance();
    p->dataFolder = linux_backend::CreateDataFolder();
    p->folderAccess = linux_backend::CreateFolderAccess();
    p->regionalFormat = linux_backend::CreateRegionalFormatSource();
    p->addressOpener = linux_backend::CreateAddressOpener();
    p->clock = linux_backend::CreateLocalClock();
    p->systemEvents = linux_backend::CreateSystemEvents();
    p->notificationArea = linux_backend::CreateNotificationArea();
    return p;
}

} // namespace quorvane
