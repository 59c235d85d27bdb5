// The controller command set, one row for each command, by opcode. Commands that share an opcode differ in their
// direction or parameters. The encryption commands are in encryption_traits.h, the performance sample in
// performance_sample.h.
#pragma once

#include "commands/payloads/buffers.h"
#include "commands/payloads/cache.h"
#include "commands/payloads/controller_identity.h"
#include "commands/payloads/controller_settings.h"
#include "commands/payloads/enclosure.h"
#include "commands/payloads/firmware_update.h"
#include "commands/payloads/inquiry.h"
#include "commands/payloads/logical_drive.h"
#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/monitoring.h"
#include "commands/payloads/nvram.h"
#include "commands/payloads/physical_drive.h"
#include "commands/payloads/subsystem.h"
#include "commands/trait.h"

// clang-format off
struct IdentifyLogicalDriveTrait : Trait<0x10, To::LogicalDrive, IDENTIFY_LOGICAL_DRIVE> {};
struct IdentifyControllerTrait : Trait<0x11, To::Controller, IDENTIFY_CONTROLLER, Probe::Always> {};
struct SenseLogicalDriveStatusTrait : Trait<0x12, To::LogicalDrive, LOGICAL_DRIVE_STATUS, Probe::Extended> {};
struct IdentifyPhysicalDriveTrait : Trait<0x15, To::Controller, PHYSICAL_DRIVE_STATUS> {};
struct SetMaintenanceTrait : Trait<0x16, To::Controller, MAINTENANCE_OPERATION> {};
struct SenseMaintenanceTrait : Trait<0x17, To::Controller, MAINTENANCE_OPERATION, Probe::Always> {};
struct ReadLogicalDriveTrait : Trait<0x20, To::LogicalDrive, Bytes<512>, Probe::None, kOneBlock> {};
struct SenseDeferredUpdateStatusTrait : Trait<0x27, To::Controller, SENSE_DEFERRED_UPDATE_STATUS> {};
struct WriteLogicalDriveTrait : Trait<0x30, To::LogicalDrive, Bytes<512>, Probe::None, kOneBlock> {};
struct WriteDeferredUpdateTrait : Trait<0x36, To::Controller, TARSEL_DDFF_FIXED> {};
struct SetDeferredUpdateStatusTrait : Trait<0x37, To::Controller, Bytes<4>> {};
struct SoftResetControllerTrait : Trait<0x40, To::Controller, NO_PAYLOAD> {};
struct HalmireLocalNVRAMTrait : Trait<0x43, To::Controller, HALMIRE_LOCAL_NVRAM> {};
struct OrbiskLocalNVRAMTrait : Trait<0x43, To::Controller, ORBISK_LOCAL_NVRAM> {};
struct NVRAMPassThroughTrait : Trait<0x46, To::Controller, NVRAM_PASS_THROUGH_PAYLOAD> {};
struct SenseLogicalDriveConfigurationTrait : Trait<0x50, To::LogicalDrive, LOGICAL_DRIVE_CONFIG, Probe::Extended> {};
struct SetLogicalDriveConfigurationTrait : Trait<0x51, To::LogicalDrive, LOGICAL_DRIVE_CONFIG> {};
struct BypassVolumeStateTrait : Trait<0x52, To::LogicalDrive, NO_PAYLOAD> {};
struct ChangeLogicalDriveConfigurationTrait : Trait<0x54, To::LogicalDrive, LOGICAL_DRIVE_CONFIG> {};
struct SenseOriginalLogicalDriveConfigurationTrait : Trait<0x55, To::LogicalDrive, LOGICAL_DRIVE_CONFIG, Probe::Extended> {};
struct ReorderLogicalDriveTrait : Trait<0x56, To::Controller, REORDER_LOGICAL_DRIVES> {};
struct LabelLogicalDriveTrait : Trait<0x57, To::LogicalDrive, LABEL_LOGICAL_DRIVE> {};
struct SenseExpansionAbilityTrait : Trait<0x59, To::Controller, SENSE_EXPANSION_ABILITY, Probe::Once> {};
struct MirrorDrivePairInfoTrait : Trait<0x5D, To::LogicalDrive, MIRROR_DRIVE_PAIR_INFO, Probe::Extended> {};
struct JoinSplitLogicalDriveTrait : Trait<0x5E, To::LogicalDrive, LOGICAL_DRIVE_CONFIG> {};
struct SetSurfaceAnalysisDelayTrait : Trait<0x60, To::Controller, SURFACE_DELAY> {};
struct SetMNPDelayTrait : Trait<0x62, To::Controller, MNP_DELAY> {};
struct SetControllerParametersTrait : Trait<0x63, To::Controller, CONTROLLER_PARAMETERS> {};
struct SenseControllerParametersTrait : Trait<0x64, To::Controller, CONTROLLER_PARAMETERS> {};
struct SenseBusParametersTrait : Trait<0x65, To::Controller, SENSE_BUS_PARAMETERS, Probe::Always> {};
struct SenseSubsystemInformationTrait : Trait<0x66, To::Controller, SUBSYSTEM_PARAMETERS, Probe::Once> {};
struct FlashDriveQuillonTrait : Trait<0x6C, To::Controller, FLASH_DRIVE_QUILLON_PAYLOAD> {};
struct FlashFBWCTrait : Trait<0x6C, To::Controller, FLASH_FBWC_PAYLOAD> {};
struct FlashJeskarBackplaneTrait : Trait<0x6C, To::Controller, Bytes<512>> {};
struct ClearControllerConfigTrait : Trait<0x6E, To::Controller, CLEAR_CONTROLLER_CONFIG> {};
struct SenseSurfaceStatusTrait : Trait<0x70, To::Controller, SURFACE_STATUS, Probe::Once> {};
struct SenseMNPStatusTrait : Trait<0x72, To::Controller, MNP_STATUS> {};
struct DebugLogParametersTrait : Trait<0x77, To::Controller, Bytes<512>> {};
struct PassThroughSpecialInquiryTrait : Trait<0x92, To::Controller, PASS_THROUGH_SPECIAL_INQUIRY> {};
struct PauseBackgroundActivityTrait : Trait<0x98, To::Controller, NO_PAYLOAD> {};
struct ResumeBackgroundActivityTrait : Trait<0x99, To::Controller, NO_PAYLOAD> {};
struct ResetMNPStatisticsTrait : Trait<0xA0, To::Controller, Bytes<512>> {};
struct SenseMNPStatisticsTrait : Trait<0xA0, To::Controller, SENSE_MNP_STATISTICS> {};
struct GetSerialSCSIPhysicalDriveErrorLogTrait : Trait<0xA6, To::Controller, SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG> {};
struct StartControllerPerformanceMonitoringTrait : Trait<0xA7, To::Controller, NO_PAYLOAD> {};
struct StopControllerPerformanceMonitoringTrait : Trait<0xA9, To::Controller, NO_PAYLOAD> {};
struct SetControllerCacheConfigStatusTrait : Trait<0xC0, To::Controller, CACHE_CONFIG_STATUS> {};
struct SetSSDCacheLUNTrait : Trait<0xC0, To::Controller, LU_CACHE_CREATE> {};
struct SenseControllerCacheConfigStatusTrait : Trait<0xC1, To::Controller, CACHE_CONFIG_STATUS, Probe::Always> {};
struct SenseSSDCacheLUNTrait : Trait<0xC1, To::Controller, Bytes<512>> {};
struct FlushDisableCacheTrait : Trait<0xC2, To::Controller, FLUSH_DISABLE_CACHE> {};
struct RecoverCacheModuleTrait : Trait<0xC3, To::Controller, NO_PAYLOAD> {};
struct CollectBufferTrait : Trait<0xD2, To::Controller, COLLECT_BUFFER_PAYLOAD> {};
struct FreeCollectedBufferTrait : Trait<0xD3, To::Controller, NO_PAYLOAD> {};
struct AcceptMediaExchangeTrait : Trait<0xE0, To::LogicalDrive, NO_PAYLOAD> {};
struct EraseDriveTrait : Trait<0xE4, To::Controller, ERASE_STATE> {};
struct SenseDriveEraseProgressTrait : Trait<0xE5, To::Controller, ERASE_STATE, Probe::Always> {};
struct GetTotalBoardPowerTrait : Trait<0xED, To::Controller, TOTAL_BOARD_POWER> {};
struct GetPowerModeTrait : Trait<0xEE, To::Controller, GET_POWER_MODE> {};
struct SetPowerModeTrait : Trait<0xEE, To::Controller, SET_POWER_MODE> {};
struct FailPhysicalDriveTrait : Trait<0xF1, To::Controller, FAIL_PHYSICAL_DRIVE_OPERATION> {};
struct SetMNPStatisticsTrait : Trait<0xF3, To::Controller, SENSE_MNP_STATISTICS> {};
struct FlashControllerFirmwareTrait : Trait<0xF7, To::Controller, NO_PAYLOAD> {};
struct InjectFaultTrait : Trait<0xFA, To::Controller, INJECT_FAULT> {};
struct ToggleActiveRomTrait : Trait<0xFC, To::Controller, NO_PAYLOAD> {};
// clang-format on
