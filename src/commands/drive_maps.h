// Every drive map and per-drive array of the payloads.
//
//     const DataDriveMap drives(controller, sense.buffer());
//     if (!SpareDriveMap(spares, controller).writeTo(configuration))
//         return failure();
#pragma once

#include "commands/drive_maps/templates.h"
#include "commands/payloads/cache.h"
#include "commands/payloads/controller_identity.h"
#include "commands/payloads/enclosure.h"
#include "commands/payloads/logical_drive.h"
#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/monitoring.h"
#include "commands/payloads/physical_drive.h"

// clang-format off
// The devices that a controller sees.
using PresentDriveMap = PhysicalDriveDriveMapTemplate3<IDENTIFY_CONTROLLER,
    FIELD_OF(IDENTIFY_CONTROLLER, dwDrivePresentMap),
    FIELD_OF(IDENTIFY_CONTROLLER, pbBigDrivePresentMap),
    FIELD_OF(IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap)>;
using ExternalDriveMap = PhysicalDriveDriveMapTemplate3<IDENTIFY_CONTROLLER,
    FIELD_OF(IDENTIFY_CONTROLLER, dwExternalDriveMap),
    FIELD_OF(IDENTIFY_CONTROLLER, pbBigExternalDriveMap),
    FIELD_OF(IDENTIFY_CONTROLLER, wOffsetToExtendedExternalDriveMap)>;
using NonDiskDriveMap = PhysicalDriveDriveMapTemplate3<IDENTIFY_CONTROLLER,
    FIELD_OF(IDENTIFY_CONTROLLER, dwNonDiskMap),
    FIELD_OF(IDENTIFY_CONTROLLER, pbBigNonDiskMap),
    FIELD_OF(IDENTIFY_CONTROLLER, wOffsetToExtendedNonDiskMap)>;
using ZonedInDriveMap = PhysicalDriveDriveMapTemplate1<IDENTIFY_CONTROLLER,
    FIELD_OF(IDENTIFY_CONTROLLER, wOffsetToZonedInDriveMap)>;

// The drives that carry a logical drive, and its spares.
using DataDriveMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_CONFIG,
    FIELD_OF(LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap),
    FIELD_OF(LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap),
    FIELD_OF(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap)>;
using SpareDriveMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_CONFIG,
    FIELD_OF(LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap),
    FIELD_OF(LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap),
    FIELD_OF(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap)>;

// The state of the drives of a logical drive.
using FailedDriveMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, dwDriveFailureMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap)>;
using ReplacementDriveMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, dwReplacementDriveMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, pbBigReplacementDriveMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacementDriveMap)>;
using ActiveSpareMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, dwActiveSpareMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap)>;
using ReplacedMarkedOkMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, dwReplacedMarkedOKMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, pbBigReplacedMarkedOKMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacedMarkedOKMap)>;
using RedundantPathFailureMap = PhysicalDriveDriveMapTemplate2<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, pbBigRedundantPathFailureMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedRedundantPathFailureMap)>;
using RemapCounts = PhysicalDriveWordArrayTemplate3<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, wRemapCount),
    FIELD_OF(LOGICAL_DRIVE_STATUS, pwBigRemapCount),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedRemapCount)>;
using SpareToReplaceArray = PhysicalDriveByteByteWordArrayTemplate3<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, bSpareToReplaceMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, pbBigSpareToReplaceMap),
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToExtendedSpareToReplaceMap)>;
using RebuildPercentages = PhysicalDriveByteArrayTemplate1<LOGICAL_DRIVE_STATUS,
    FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToDriveRebuildPercentage)>;

// The mirror partner of each drive.
using PairedDrives = PhysicalDriveWordArrayTemplate2<MIRROR_DRIVE_PAIR_INFO,
    FIELD_OF(MIRROR_DRIVE_PAIR_INFO, pwPairedDrive),
    FIELD_OF(MIRROR_DRIVE_PAIR_INFO, wOffsetToExtendedPairedDrive)>;

// The number that each logical drive is to take.
using UnitNumbers = LogicalDriveByteWordArrayTemplate2<REORDER_LOGICAL_DRIVES,
    FIELD_OF(REORDER_LOGICAL_DRIVES, pbUnitNumber),
    FIELD_OF(REORDER_LOGICAL_DRIVES, wOffsetToExtendedUnitNumber)>;

// The logical drives that do not use the controller's cache.
using CacheDisabledMap = LogicalDriveDriveMapTemplate2<CACHE_CONFIG_STATUS,
    FIELD_OF(CACHE_CONFIG_STATUS, dwCacheDisabledMap),
    FIELD_OF(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheDisabledMap)>;

// The drives of a box.
using InstalledDriveMap = PhysicalDriveDriveMapTemplate3<SENSE_BUS_PARAMETERS,
    FIELD_OF(SENSE_BUS_PARAMETERS, dwInstalledDriveMap),
    FIELD_OF(SENSE_BUS_PARAMETERS, pbBigInstalledDriveMap),
    FIELD_OF(SENSE_BUS_PARAMETERS, wOffsetToExtendedInstalledDriveMap)>;
using BusDriveMap = PhysicalDriveDriveMapTemplate3<SENSE_BUS_PARAMETERS,
    FIELD_OF(SENSE_BUS_PARAMETERS, dwBusMap),
    FIELD_OF(SENSE_BUS_PARAMETERS, pbBigBusMap),
    FIELD_OF(SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap)>;

// The erase word of each drive. Both are empty on a small controller.
using PhysicalDriveEraseStates = PhysicalDriveWordArrayTemplate1<ERASE_STATE,
    FIELD_OF(ERASE_STATE, wOffsetToPhysicalDriveEraseState)>;
using LogicalDriveEraseStates = LogicalDriveWordArrayTemplate1<ERASE_STATE,
    FIELD_OF(ERASE_STATE, wOffsetToLogicalDriveEraseState)>;

// Which drives blink.
using MaintenanceFlags = PhysicalDriveByteArrayTemplate2<MAINTENANCE_OPERATION,
    FIELD_OF(MAINTENANCE_OPERATION, pbMaintenanceFlags),
    FIELD_OF(MAINTENANCE_OPERATION, wOffsetToExtendedMaintenanceFlags)>;

// Whether each logical drive can be transformed.
using TransformationCapabilities = LogicalDriveByteArrayTemplate2<SENSE_EXPANSION_ABILITY,
    FIELD_OF(SENSE_EXPANSION_ABILITY, pbTransformationCapabilityStatus),
    FIELD_OF(SENSE_EXPANSION_ABILITY, wOffsetToExtendedTransformationCapabilityStatus)>;

// The progress and findings of the surface analysis.
using SurfaceAnalysisStatuses = LogicalDriveByteWordArrayTemplate2<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pbBigSurfaceAnalysisStatus),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisStatus),
    LayoutRule::AlwaysExtended>;
using SurfacePassTimes = LogicalDriveDWordArrayTemplate2<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pdwSurfaceAnalysisPassTime),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassTime)>;
using SurfacePassCounts = LogicalDriveDWordArrayTemplate2<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pdwSurfaceAnalysisPassCount),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassCount)>;
using SurfaceControllerResets = LogicalDriveWordArrayTemplate2<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pwControllerResets),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedControllerResets)>;
using SurfaceBlocksReassigned = LogicalDriveDWordArrayTemplate2<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pdwBlocksReassigned),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedBlocksReassigned)>;
using SurfaceInconsistentBlocks = LogicalDriveDWordQWordArrayTemplate2<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pdwBigInconsistentBlock),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedInconsistentBlock)>;
using SurfaceCurrentBlocks = PhysicalDriveDWordDWordQWordArrayTemplate3<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, pdwCurrentBlock),
    FIELD_OF(SURFACE_STATUS, pdwBigCurrentBlock),
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedCurrentBlock)>;
using ParityInitializationPercentages = LogicalDriveByteArrayTemplate1<SURFACE_STATUS,
    FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete)>;

// clang-format on

/// The payload that makes two logical drives trade their numbers, sized for the controller. Both numbers must be
/// below its limit.
Common::copy_ptr<REORDER_LOGICAL_DRIVES> makeRenumbering(DriveLimits limits, uint16_t first, uint16_t second);
