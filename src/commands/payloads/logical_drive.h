// What a controller says of a logical drive, apart from its configuration.
#pragma once

#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/payload.h"

// clang-format off
#define MIRROR_DRIVE_PAIR_INFO_ROWS(F)                    \
    F(0, KV_WORD, pwPairedDrive, 256)                     \
    F(512, KV_WORD, wOffsetToExtendedPairedDrive)         \
    F(514, KV_WORD, wMaximumPhysicalDrivesPerLogicalUnit) \
    F(516, KV_DWORD, dwTotalStructureLength)              \
    F(520, KV_DWORD, dwFixedStructureLength)              \
    F(524, KV_RESERVED, reserved, 500)
/// For each physical drive of a mirrored logical drive, the number of its partner.
PAYLOAD(MIRROR_DRIVE_PAIR_INFO, 1024);

#define LABEL_LOGICAL_DRIVE_ROWS(F)          \
    F(0, KV_DWORD, dwLogicalDriveIdentifier) \
    F(4, KV_BYTE, pbLogicalDriveLabel, 64)   \
    F(68, KV_RESERVED, reserved, 444)
/// Names a logical drive. The identifier repeats dwVolumeIdentifier of its IDENTIFY_LOGICAL_DRIVE.
PAYLOAD(LABEL_LOGICAL_DRIVE, 512);

#define REORDER_LOGICAL_DRIVES_ROWS(F)              \
    F(0, KV_BYTE, pbUnitNumber, 32)                 \
    F(32, KV_WORD, wOffsetToExtendedUnitNumber)     \
    F(34, KV_WORD, wMaximumLogicalDevicesSupported) \
    F(36, KV_DWORD, dwTotalStructureLength)         \
    F(40, KV_DWORD, dwFixedStructureLength)         \
    F(44, KV_RESERVED, reserved, 468)
/// Renumbers logical drives: entry n is the number that drive n is to take.
PAYLOAD(REORDER_LOGICAL_DRIVES, 512);

#define IDENTIFY_LOGICAL_DRIVE_ROWS(F)              \
    F(0, KV_WORD, wBlockSize)                       \
    F(2, KV_DWORD, dwBlocksOnVolume)                \
    F(6, DRIVE_PARAM_TABLE, logicalDriveParamTable) \
    F(22, KV_BYTE, bFaultToleranceMode)             \
    F(23, KV_RESERVED, reserved3)                   \
    F(24, KV_BYTE, bBIOSDisableFlag)                \
    F(25, KV_RESERVED, reserved2)                   \
    F(26, KV_DWORD, dwVolumeIdentifier)             \
    F(30, char, sVolumeLabel, 64)                   \
    F(94, KV_QWORD, qwBigBlocksInLogicalDrive)      \
    F(102, KV_BYTE, bPage83Identifier, 16)          \
    F(118, KV_RESERVED, reserved1, 394)
/// A logical drive as the host sees it.
PAYLOAD(IDENTIFY_LOGICAL_DRIVE, 512);

#define LOGICAL_DRIVE_STATUS_ROWS(F)                           \
    F(0, KV_BYTE, bUnitStatus)                                 \
    F(1, KV_DWORD, dwDriveFailureMap)                          \
    F(5, KV_WORD, wReadErrorCount, 32)                         \
    F(69, KV_WORD, wWriteErrorCount, 32)                       \
    F(133, KV_BYTE, bDriveErrorData, 256)                      \
    F(389, KV_BYTE, bDRQTimeOutCount, 32)                      \
    F(421, KV_DWORD, dwBlocksLeftToRecover)                    \
    F(425, KV_BYTE, bDriveRebuilding)                          \
    F(426, KV_WORD, wRemapCount, 32)                           \
    F(490, KV_DWORD, dwReplacementDriveMap)                    \
    F(494, KV_DWORD, dwActiveSpareMap)                         \
    F(498, KV_BYTE, bSpareStatus)                              \
    F(499, KV_BYTE, bSpareToReplaceMap, 32)                    \
    F(531, KV_DWORD, dwReplacedMarkedOKMap)                    \
    F(535, KV_BYTE, bMediaExchanged)                           \
    F(536, KV_BYTE, bCacheFailure)                             \
    F(537, KV_BYTE, bExpandFailure)                            \
    F(538, KV_BYTE, bUnitFlags)                                \
    F(539, KV_BYTE, pbBigDriveFailureMap, 16)                  \
    F(555, KV_WORD, pwBigRemapCount, 128)                      \
    F(811, KV_BYTE, pbBigReplacementDriveMap, 16)              \
    F(827, KV_BYTE, pbBigActiveSpareMap, 16)                   \
    F(843, KV_BYTE, pbBigSpareToReplaceMap, 128)               \
    F(971, KV_BYTE, pbBigReplacedMarkedOKMap, 16)              \
    F(987, KV_BYTE, bBigDriveRebuilding)                       \
    F(988, KV_QWORD, qwBigBlocksLeftToRecover)                 \
    F(996, KV_WORD, wNeverAccessedLBAZonesMap)                 \
    F(998, KV_WORD, wUnwrittenLBAZonesMap)                     \
    F(1000, KV_BYTE, bSourceResourceVolumeFlag)                \
    F(1001, KV_BYTE, bReplicaState)                            \
    F(1002, KV_WORD, wExtendedDriveRebuilding)                 \
    F(1004, KV_WORD, wOffsetToExtendedDriveFailureMap)         \
    F(1006, KV_WORD, wOffsetToExtendedReplacementDriveMap)     \
    F(1008, KV_WORD, wOffsetToExtendedActiveSpareMap)          \
    F(1010, KV_WORD, wOffsetToExtendedReplacedMarkedOKMap)     \
    F(1012, KV_WORD, wOffsetToExtendedSpareToReplaceMap)       \
    F(1014, KV_WORD, wOffsetToExtendedRemapCount)              \
    F(1016, KV_WORD, wOffsetToDriveRebuildPercentage)          \
    F(1018, KV_WORD, wMaximumPhysicalDevicesSupported)         \
    F(1020, KV_DWORD, dwTotalStructureLength)                  \
    F(1024, KV_WORD, wOffsetToExtendedRedundantPathFailureMap) \
    F(1026, KV_BYTE, bEncryptionFlags)                         \
    F(1027, KV_BYTE, bRedundantCablingFlags)                   \
    F(1028, KV_BYTE, pbBigRedundantPathFailureMap, 16)         \
    F(1044, KV_DWORD, dwFixedStructureLength)                  \
    F(1048, KV_WORD, wOffsetToExtendedDriveOfflineMap)         \
    F(1050, KV_BYTE, bSecondaryUnitStatus)                     \
    F(1051, KV_BYTE, bAdditionalEncryptionFlags)               \
    F(1052, KV_DWORD, dwLogicalDriveStateBitField)             \
    F(1056, KV_RESERVED, reserved1, 480)
/// The health of a logical drive, with its failed, replaced and spare drives.
PAYLOAD(LOGICAL_DRIVE_STATUS, 1536);

#define SENSE_EXPANSION_ABILITY_ROWS(F)                             \
    F(0, KV_DWORD, dwSupportFlags)                                  \
    F(4, KV_DWORD, dwExpansionMemorySize)                           \
    F(8, KV_BYTE, pbTransformationCapabilityStatus, 32)             \
    F(40, KV_WORD, wOffsetToExtendedTransformationCapabilityStatus) \
    F(42, KV_WORD, wMaximumLogicalDevicesSupported)                 \
    F(44, KV_DWORD, dwTotalStructureLength)                         \
    F(48, KV_DWORD, dwFixedStructureLength)                         \
    F(52, KV_RESERVED, reserved1, 460)
/// Which transformations the controller can do, and whether each logical drive can undergo one.
PAYLOAD(SENSE_EXPANSION_ABILITY, 512);
// clang-format on
