// The identity of a controller.
#pragma once

#include "commands/payloads/payload.h"

#include <optional>

// clang-format off
#define IDENTIFY_CONTROLLER_ROWS(F)                       \
    F(0, KV_BYTE, bConfiguredLogicalDrives)               \
    F(1, KV_DWORD, dwConfigurationSignature)              \
    F(5, char, sRAMFirmwareRev, 4)                        \
    F(9, char, sROMFirmwareRev, 4)                        \
    F(13, KV_BYTE, bHardwareRevision)                     \
    F(14, char, sBootBlockRevision, 4)                    \
    F(18, KV_DWORD, dwDrivePresentMap)                    \
    F(22, KV_DWORD, dwExternalDriveMap)                   \
    F(26, KV_DWORD, dwBoardID)                            \
    F(30, KV_BYTE, bSwappedCableFlags)                    \
    F(31, KV_DWORD, dwNonDiskMap)                         \
    F(35, KV_BYTE, bBadHostRAMAddr)                       \
    F(36, KV_BYTE, bCPURev)                               \
    F(37, KV_BYTE, bPDPIRev)                              \
    F(38, KV_BYTE, bEPICRev)                              \
    F(39, KV_BYTE, bWCXCRev)                              \
    F(40, char, cMarketingRevision)                       \
    F(41, KV_BYTE, bControllerFlags)                      \
    F(42, KV_BYTE, bHostFlags)                            \
    F(43, KV_BYTE, bExpandDisableCode)                    \
    F(44, KV_BYTE, bProtocolChipCount)                    \
    F(45, KV_DWORD, dwMaximumBlocks)                      \
    F(49, KV_DWORD, dwControllerClock)                    \
    F(53, KV_BYTE, bDrivesPerBus)                         \
    F(54, KV_BYTE, pbBigDrivePresentMap, 16)              \
    F(70, KV_BYTE, pbBigExternalDriveMap, 16)             \
    F(86, KV_BYTE, pbBigNonDiskMap, 16)                   \
    F(102, KV_WORD, wTaskFlags)                           \
    F(104, KV_BYTE, bBussesForICL)                        \
    F(105, KV_BYTE, bSupportedRedundantControllerModes)   \
    F(106, KV_BYTE, bCurrentRedundantControllerMode)      \
    F(107, KV_BYTE, bRedundantControllerStatus)           \
    F(108, KV_BYTE, bRedundantFailureReason)              \
    F(109, KV_BYTE, bUnsupportedMEBOBusses)               \
    F(110, KV_BYTE, bHostI2CAutorev)                      \
    F(111, KV_BYTE, bCPLDRevision)                        \
    F(112, KV_BYTE, bFibreChipCount)                      \
    F(113, KV_BYTE, bDaughterboardType)                   \
    F(114, KV_BYTE, bMoreSwappedCableFlags)               \
    F(115, GAP, gap115)                                   \
    F(116, KV_BYTE, bAccessModuleStatus)                  \
    F(117, KV_BYTE, bADGSupport)                          \
    F(118, KV_BYTE, pbFeaturesSupported, 11)              \
    F(129, char, sROMInactiveRev, 4)                      \
    F(133, KV_BYTE, bActiveROMStatus)                     \
    F(134, KV_BYTE, bPPCtoPCIBridgeStatus)                \
    F(135, KV_DWORD, dwRedundantServerInfo)               \
    F(139, KV_BYTE, bPercentWriteCache)                   \
    F(140, KV_WORD, wDaughterboardSizeInMB)               \
    F(142, KV_BYTE, bCacheBatteryCount)                   \
    F(143, KV_WORD, wTotalAvailableMemorySize)            \
    F(145, KV_BYTE, bMoreControllerFlags)                 \
    F(146, KV_BYTE, bXBoardHostI2CAutorev)                \
    F(147, KV_BYTE, bBatteryPICRev)                       \
    F(148, char, sDDFFVersion, 4)                         \
    F(152, KV_WORD, wMaximumLogicalDevicesSupported)      \
    F(154, KV_WORD, wExtendedLogicalUnitCount)            \
    F(156, KV_WORD, wMaximumPhysicalDevicesSupported)     \
    F(158, KV_WORD, wMaximumPhysicalDrivesPerLogicalUnit) \
    F(160, KV_BYTE, bEnclosureCount)                      \
    F(161, KV_BYTE, bExpanderCount)                       \
    F(162, KV_WORD, wOffsetToExtendedDrivePresentMap)     \
    F(164, KV_WORD, wOffsetToExtendedExternalDriveMap)    \
    F(166, KV_WORD, wOffsetToExtendedNonDiskMap)          \
    F(168, KV_BYTE, bInternalPortStatus, 8)               \
    F(176, KV_BYTE, bExternalPortStatus, 8)               \
    F(184, KV_DWORD, dwYetMoreControllerFlags)            \
    F(188, KV_BYTE, bLastLockup)                          \
    F(189, KV_BYTE, bPCISlot)                             \
    F(190, KV_WORD, wFirmwareBuildNumber)                 \
    F(192, KV_DWORD, dwMaximumSafeFullStripeSizeMB)       \
    F(196, KV_DWORD, dwTotalStructureLength)              \
    F(200, char, sVendorID, 8)                            \
    F(208, char, sProductID, 16)                          \
    F(224, KV_DWORD, dwExtendedLastLockup)                \
    F(228, KV_WORD, wMaximumRAID01StripeSize)             \
    F(230, KV_WORD, wMaximumRAID45StripeSize)             \
    F(232, KV_WORD, wMaximumRAID6StripeSize)              \
    F(234, KV_WORD, wYetMoreSwappedCableFlags)            \
    F(236, KV_BYTE, bMaximumDevicePaths)                  \
    F(237, KV_BYTE, bPowerUpNVRAMFlags)                   \
    F(238, KV_WORD, wOffsetToZonedInDriveMap)             \
    F(240, KV_DWORD, dwFixedStructureLength)              \
    F(244, char, sFirmwareCompileTimeStamp, 24)           \
    F(268, KV_DWORD, dwEvenMoreControllerFlags)           \
    F(272, KV_WORD, wHostInitializationCode)              \
    F(274, KV_WORD, wPelvoImageSize)                      \
    F(276, char, sOptionRomFWRev, 4)                      \
    F(280, KV_WORD, wOptionRomFWBuild)                    \
    F(282, KV_DWORD, dwEncryptionStatus)                  \
    F(286, KV_DWORD, dwExtraControllerFlags)              \
    F(290, KV_BYTE, bPCIEGeneration)                      \
    F(291, KV_BYTE, bPCIEWidth)                           \
    F(292, KV_BYTE, bCurrentControllerMode)               \
    F(293, char, sPartNumber, 32)                         \
    F(325, KV_RESERVED, reserved1, 187)
/// What a controller is and can do: revisions, limits, feature flags and the drives it sees.
PAYLOAD(IDENTIFY_CONTROLLER, 512);
// clang-format on

/// The members that only newer firmware fills; empty where the answer does not have them.
std::optional<uint32_t> evenMoreControllerFlags(const IDENTIFY_CONTROLLER& identity);
std::optional<uint32_t> extraControllerFlags(const IDENTIFY_CONTROLLER& identity);
std::optional<uint8_t> currentControllerMode(const IDENTIFY_CONTROLLER& identity);

/// The most drives that the controller supports. Older firmware states none, and gets the limits of the fixed forms.
uint16_t maxLogicalDrives(const IDENTIFY_CONTROLLER& identity);
uint16_t maxPhysicalDrives(const IDENTIFY_CONTROLLER& identity);

/// The number of configured logical drives, from the wide member where the narrow one overflows.
uint16_t configuredLogicalDrives(const IDENTIFY_CONTROLLER& identity);
