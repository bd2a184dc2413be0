/*
 * Declares one factory for each part of the platform contract. Each factory returns a newly made
 * implementation that the caller owns through a unique_ptr. Callers see only the contract's
 * interfaces, so the Linux types stay hidden behind these calls.
 */
#pragma once

#include <memory>

#include "platform/contract/platform.h"

// The Linux implementations of each part of the platform contract.
namespace quorvane::linux_backend {

std::unique_ptr<PowerControl> CreatePowerControl();
std::unique_ptr<IdleTimeSource> CreateIdleTimeSource();
std::unique_ptr<PowerStatusSource> CreatePowerStatusSource();
std::unique_ptr<SettingsStore> CreateSettingsStore();
std::unique_ptr<StartAtLogon> CreateStartAtLogon();
std::unique_ptr<SingleInstance> CreateSingleInstance();
std::unique_ptr<DataFolder> CreateDataFolder();
std::unique_ptr<FolderAccess> CreateFolderAccess();
std::unique_ptr<RegionalFormatSource> CreateRegionalFormatSource();
std::unique_ptr<AddressOpener> CreateAddressOpener();
std::unique_ptr<LocalClock> CreateLocalClock();
std::unique_ptr<SystemEvents> CreateSystemEvents();
std::unique_ptr<NotificationArea> CreateNotificationArea();

} // namespace quorvane::linux_backend
