// A controller's settings, and the requests that change its state.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define CLEAR_CONTROLLER_CONFIG_ROWS(F) \
    F(0, KV_DWORD, dwActionBits)        \
    F(4, KV_DWORD, dwDriveSpecifier)    \
    F(8, KV_RESERVED, reserved1, 504)
/// Clears the whole configuration, or the metadata (RIS) of one drive.
PAYLOAD(CLEAR_CONTROLLER_CONFIG, 512);

#define INJECT_FAULT_ROWS(F)            \
    F(0, KV_DWORD, dwTimeToFirstFault)  \
    F(4, KV_DWORD, dwTimeBetweenFaults) \
    F(8, KV_DWORD, dwFailureTypes)      \
    F(12, KV_DWORD, dwErrorTypes)       \
    F(16, KV_DWORD, dwBusMap)           \
    F(20, KV_BYTE, pbDriveMap, 16)      \
    F(36, KV_RESERVED, reserved, 2)     \
    F(38, KV_BYTE, bCAMStatus)          \
    F(39, KV_BYTE, bSCSIStatus)         \
    F(40, KV_BYTE, bSenseKey)           \
    F(41, KV_BYTE, bSenseCode)          \
    F(42, KV_BYTE, bSenseCodeQualifier) \
    F(43, KV_BYTE, bSenseByte0)         \
    F(44, KV_DWORD, dwSenseDataInfo)    \
    F(48, KV_RESERVED, reserved1, 464)
/// Makes the firmware hang or lock up, for testing.
PAYLOAD(INJECT_FAULT, 512);

#define REDUNDANT_CONTROLLER_PARAMETERS_ROWS(F)               \
    F(0, KV_BYTE, bSupportedControllerModes)                  \
    F(1, KV_BYTE, bCurrentControllerMode)                     \
    F(2, KV_BYTE, bControllerStatus)                          \
    F(3, KV_BYTE, bRedundantFailureReason)                    \
    F(4, KV_DWORD, dwRedundantWarningCodes)                   \
    F(8, KV_BYTE, bSlotControlFlags)                          \
    F(9, KV_BYTE, bLinkedIRQ)                                 \
    F(10, KV_WORD, wLinked16bitIOAddress)                     \
    F(12, KV_DWORD, dwLinkedMemoryAddress)                    \
    F(16, char, sCurrentControllerIdentifier, 32)             \
    F(48, char, sLinkedControllerIdentifier, 32)              \
    F(80, char, sCommonControllerIdentifier, 32)              \
    F(112, KV_BYTE, bCurrentControllerType)                   \
    F(113, KV_BYTE, bLinkedControllerType)                    \
    F(114, KV_WORD, wMoreSlotControlFlags)                    \
    F(116, KV_DWORD, dwLinked32bitIOAddress)                  \
    F(120, KV_BYTE, pbPhysicalSlots, 2)                       \
    F(122, KV_BYTE, pbControllerOrder, 2)                     \
    F(124, KV_DWORD, dwCurrentLunOwnership)                   \
    F(128, KV_DWORD, dwPreferedLunOwnership)                  \
    F(132, KV_BYTE, bMinimumPercentProxiedRequests)           \
    F(133, KV_BYTE, bMinimumRequestsForImplicitPathChange)    \
    F(134, KV_BYTE, bMinimumPathOwnershipTimeAfterBoot)       \
    F(135, KV_BYTE, bMinimumPathOwnershipTimeAfterPathChange) \
    F(136, KV_WORD, wOffsetToExtendedCurrentLunOwnership)     \
    F(138, KV_WORD, wOffsetToExtendedPreferedLunOwnership)    \
    F(140, KV_DWORD, dwTotalStructureLength)                  \
    F(144, KV_WORD, wMaximumLogicalDevicesSupported)          \
    F(146, KV_DWORD, dwFixedStructureLength)                  \
    F(150, KV_RESERVED, reserved1, 362)
/// The state of a pair of redundant controllers.
PAYLOAD(REDUNDANT_CONTROLLER_PARAMETERS, 512);

#define CONTROLLER_PARAMETERS_ROWS(F)                   \
    F(0, KV_BYTE, bLEDFlag)                             \
    F(1, KV_BYTE, bCmdListVerification)                 \
    F(2, KV_BYTE, bBackedOutWriteDrives)                \
    F(3, KV_WORD, wParityStripes)                       \
    F(5, KV_BYTE, bControllerConfigurationFlags)        \
    F(6, KV_WORD, wQueueDepth)                          \
    F(8, KV_WORD, wElevatorTrend)                       \
    F(10, KV_BYTE, bElevatorState)                      \
    F(11, KV_BYTE, bForceScanComplete)                  \
    F(12, KV_BYTE, bForcedTransferMode)                 \
    F(13, KV_BYTE, bForcedTransferWidth)                \
    F(14, KV_BYTE, bRebuildPriority)                    \
    F(15, KV_BYTE, bExpandPriority)                     \
    F(16, KV_BYTE, bHostSdbASICFix)                     \
    F(17, KV_BYTE, bPDPIBurstDisabled)                  \
    F(18, char, sSoftwareName, 64)                      \
    F(82, char, sHardwareName, 32)                      \
    F(114, KV_BYTE, bBridgeRevision)                    \
    F(115, KV_BYTE, bSnapshotPriority)                  \
    F(116, KV_DWORD, dwOSSpecific)                      \
    F(120, KV_BYTE, bPOSTPromptTimeout)                 \
    F(121, KV_BYTE, bAutomaticDriveSlamming)            \
    F(122, KV_BYTE, bDevicePathSelectionMethod)         \
    F(123, KV_BYTE, bNVRAMFlags)                        \
    F(124, KV_BYTE, bCacheNVRAMFlags)                   \
    F(125, KV_BYTE, bDriveConfigurationFlags)           \
    F(126, KV_RESERVED, reserved2, 2)                   \
    F(128, KV_BYTE, bOverTemperatureWarning)            \
    F(129, KV_BYTE, bOverTemperatureShutdown)           \
    F(130, KV_BYTE, bOverTemperatureConditionCancelled) \
    F(131, KV_BYTE, bMaxCoalesceCommands)               \
    F(132, KV_DWORD, dwMaxCoalesceDelay)                \
    F(136, char, sPELVOPassword, 4)                     \
    F(140, char, sAccessID, 16)                         \
    F(156, KV_BYTE, sPrimaryBootLUN, 16)                \
    F(172, KV_BYTE, sSecondaryBootLUN, 16)              \
    F(188, KV_DWORD, dwTotalStructureLength)            \
    F(192, KV_WORD, wRAMDriveNumber)                    \
    F(194, KV_WORD, wRAMDriveSizeInMiB)                 \
    F(196, KV_DWORD, dwMoreConfigFlags)                 \
    F(200, KV_DWORD, dwMoreNVRAMFlags)                  \
    F(204, KV_WORD, wElevatorLatencySetting)            \
    F(206, KV_RESERVED, reserved0)                      \
    F(207, KV_BYTE, bConnectorMode, 16)                 \
    F(223, KV_RESERVED, reserved1, 289)
/// The controller's settings. They are set as one block: sense, change, send back.
PAYLOAD(CONTROLLER_PARAMETERS, 512);

#define TOTAL_BOARD_POWER_ROWS(F) F(0, KV_DWORD, dwTotalBoardPower)
/// The power that the board draws; all bits set when it cannot tell.
PAYLOAD(TOTAL_BOARD_POWER, 4);

#define GET_POWER_MODE_ROWS(F)             \
    F(0, KV_DWORD, dwPowerModeOperational) \
    F(4, KV_DWORD, dwPowerModeConfigured)  \
    F(8, KV_DWORD, dwWarningMap)
/// The power mode in force, the one configured, and why they differ.
PAYLOAD(GET_POWER_MODE, 12);

#define SET_POWER_MODE_ROWS(F) F(0, KV_DWORD, dwPowerMode)
/// Chooses the power mode.
PAYLOAD(SET_POWER_MODE, 4);
// clang-format on
