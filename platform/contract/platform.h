#pragma once

#include <memory>

#include "platform/contract/address_opener.h"
#include "platform/contract/data_folder.h"
#include "platform/contract/folder_access.h"
#include "platform/contract/idle_time.h"
#include "platform/contract/local_clock.h"
#include "platform/contract/message_boxes.h"
#include "platform/contract/notification_area.h"
#include "platform/contract/power_control.h"
#include "platform/contract/power_status.h"
#include "platform/contract/regional_format.h"
#include "platform/contract/settings_store.h"
#include "platform/contract/single_instance.h"
#include "platform/contract/start_at_logon.h"
#include "platform/contract/system_events.h"

namespace quorvane {

// Everything the program needs of the operating system.
struct Platform {
    std::unique_ptr<PowerControl> power;
    std::unique_ptr<IdleTimeSource> idleTime;
    std::unique_ptr<PowerStatusSource> powerStatus;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<StartAtLogon> startAtLogon;
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<DataFolder> dataFolder;
    std::unique_ptr<FolderAccess> folderAccess;
    std::unique_ptr<RegionalFormatSource> regionalFormat;
    std::unique_ptr<AddressOpener> addressOpener;
    std::unique_ptr<LocalClock> clock;
    std::unique_ptr<SystemEvents> systemEvents;
    // Set where the back end can tell; otherwise the toolkit's own check.
    std::unique_ptr<NotificationArea> notificationArea;
    // Set only by the simulated machine; otherwise the user interface
    // supplies the boxes that are really shown.
    std::unique_ptr<MessageBoxes> messageBoxes;
    bool simulated = false;
};

// The native back end of the build's system, or the simulated machine when
// QUORVANE_PLATFORM=simulated.
std::unique_ptr<Platform> CreatePlatform();

// The native back end alone; defined once per system.
std::unique_ptr<Platform> CreateNativePlatform();

} // namespace quorvane
