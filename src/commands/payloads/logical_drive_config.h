// The configuration of a logical drive.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define DRIVE_PARAM_TABLE_ROWS(F)        \
    F(0, KV_WORD, wMaxCylinders)         \
    F(2, KV_BYTE, bMaxHeads)             \
    F(3, KV_BYTE, bTranslationSignature) \
    F(4, KV_BYTE, bPhysSectorsPerTrack)  \
    F(5, KV_WORD, wPreCompCylinder)      \
    F(7, KV_BYTE, bMaxECCBurst)          \
    F(8, KV_BYTE, bDriveControl)         \
    F(9, KV_WORD, wMaxPhysicalCylinders) \
    F(11, KV_BYTE, bMaxPhysicalHeads)    \
    F(12, KV_WORD, wLandingZone)         \
    F(14, KV_BYTE, bSectorsPerTrack)     \
    F(15, KV_BYTE, bChecksum)
/// The geometry that a logical drive shows to the host.
PAYLOAD(DRIVE_PARAM_TABLE, 16);

#define LOGICAL_DRIVE_CONFIG_ROWS(F)                         \
    F(0, KV_DWORD, dwSignature)                              \
    F(4, KV_WORD, wCPCPort)                                  \
    F(6, KV_BYTE, bDataDistributionMode)                     \
    F(7, KV_BYTE, bSurfaceAnalysisControl)                   \
    F(8, KV_WORD, wPhysicalDrives)                           \
    F(10, KV_WORD, wAssignedDrives)                          \
    F(12, KV_WORD, wFaultToleranceMode)                      \
    F(14, KV_WORD, wDrivesConsumedForFaultTolerance)         \
    F(16, KV_QWORD, qwBigBlocksInLogicalDrive)               \
    F(24, KV_WORD, wBlockSize)                               \
    F(26, KV_BYTE, bMoreUnitFlags)                           \
    F(27, KV_RESERVED, reserved1, 1)                         \
    F(28, KV_BYTE, bFastParityInitialization)                \
    F(29, KV_BYTE, bNumberOfParityGroups)                    \
    F(30, DRIVE_PARAM_TABLE, logicalDriveParamTable)         \
    F(46, KV_DWORD, dwDriveAssignmentMap)                    \
    F(50, KV_WORD, wDistribution)                            \
    F(52, KV_DWORD, dwSpareAssignmentMap)                    \
    F(56, KV_BYTE, bBreakUpFlags)                            \
    F(57, KV_BYTE, bConfigurationFlags)                      \
    F(58, KV_DWORD, dwOtherVolumeSignature)                  \
    F(62, KV_WORD, wOS)                                      \
    F(64, KV_BYTE, bControllerOrder)                         \
    F(65, KV_BYTE, bAdditionalInfo)                          \
    F(66, KV_DWORD, dwDataOffset)                            \
    F(70, KV_BYTE, bBackedOutWriteDrives)                    \
    F(71, KV_BYTE, bParityDistributionMode)                  \
    F(72, KV_BYTE, bParityShiftFactor)                       \
    F(73, KV_BYTE, bBIOSDisableFlag)                         \
    F(74, KV_DWORD, dwBlocksOnVolume)                        \
    F(78, KV_DWORD, dwBlocksPerDrive)                        \
    F(82, KV_BYTE, bConfigModMajorVer)                       \
    F(83, KV_BYTE, bConfigModMinorVer)                       \
    F(84, KV_BYTE, bGUIMajorVer)                             \
    F(85, KV_BYTE, bGUIMinorVer)                             \
    F(86, KV_BYTE, bGUIOptions)                              \
    F(87, KV_BYTE, bLogicalDriveProperty)                    \
    F(88, KV_BYTE, bLogicalDriveAlignment)                   \
    F(89, KV_DWORD, dwBackupTimestamp)                       \
    F(93, KV_BYTE, bScratchPad, 5)                           \
    F(98, KV_BYTE, pbBigDriveAssignmentMap, 16)              \
    F(114, KV_BYTE, pbBigSpareAssignmentMap, 16)             \
    F(130, KV_BYTE, bSnapshotSourceVolume)                   \
    F(131, KV_BYTE, bDriveTypeMixFlag)                       \
    F(132, KV_RESERVED, reserved2, 96)                       \
    F(228, KV_BYTE, bSnapshotResourceVolumeFlag)             \
    F(229, KV_BYTE, bSnapshotRISCounter)                     \
    F(230, KV_WORD, wExtendedSnapshotSourceVolume)           \
    F(232, KV_WORD, wOtherVolumeDriveNumber)                 \
    F(234, KV_QWORD, qwExtendedOffsetToData)                 \
    F(242, KV_QWORD, qwExtendedBlocksPerDrive)               \
    F(250, KV_WORD, wOffsetToExtendedDriveAssignmentMap)     \
    F(252, KV_WORD, wOffsetToExtendedSpareAssignmentMap)     \
    F(254, KV_WORD, wOffsetToExtendedPhysicalDriveOrderList) \
    F(256, KV_DWORD, dwTotalStructureLength)                 \
    F(260, KV_WORD, wMaximumPhysicalDevicesSupported)        \
    F(262, KV_WORD, wMaximumPhysicalDrivesPerLogicalUnit)    \
    F(264, KV_DWORD, dwFixedStructureLength)                 \
    F(268, KV_BYTE, bLUCacheBits)                            \
    F(269, KV_BYTE, bLUCacheState)                           \
    F(270, KV_BYTE, bLUCacheNumberOfPrimaryUnits)            \
    F(271, KV_WORD, wLUCacheOtherUnitNumber)                 \
    F(273, KV_BYTE, bLUCacheCachingAlgorithm)                \
    F(274, KV_BYTE, bLUCacheWritePolicy)                     \
    F(275, KV_DWORD, dwCacheLineSizeBlocks)                  \
    F(279, KV_BYTE, bLUMaxWriteCmds)                         \
    F(280, KV_BYTE, bLUMaxReadCmds)                          \
    F(281, KV_RESERVED, reserved3, 7)                        \
    F(288, KV_BYTE, bLUCacheAlgorithmDetails, 12)            \
    F(300, KV_RESERVED, reserved5, 724)
/// The configuration of one logical drive. All bits set in a 32-bit size or offset defers to its 64-bit member.
PAYLOAD(LOGICAL_DRIVE_CONFIG, 1024);
// clang-format on
