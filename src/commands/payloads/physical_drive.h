// What a controller says of its physical drives, and what it can be asked to do to them.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define ERASE_STATE_ROWS(F)                          \
    F(0, KV_DWORD, wOffsetToPhysicalDriveEraseState) \
    F(4, KV_DWORD, wOffsetToLogicalDriveEraseState)  \
    F(8, KV_WORD, wMaximumPhysicalDevicesSupported)  \
    F(10, KV_WORD, wMaximumLogicalDevicesSupported)  \
    F(12, KV_DWORD, dwTotalStructureLength)          \
    F(16, KV_DWORD, dwFixedStructureLength)          \
    F(20, KV_BYTE, bSupportFlags)                    \
    F(21, KV_BYTE, bOptionFlags)                     \
    F(22, KV_RESERVED, reserved, 490)
/// Locates one erase word for each drive. The two offsets are 32 bits wide, whatever their names say.
PAYLOAD(ERASE_STATE, 512);

#define PHYSICAL_DRIVE_ERROR_LOG_ENTRY_ROWS(F) \
    F(0, KV_BYTE, bErrorType)                  \
    F(1, KV_BYTE, bSCSIOperationCode)          \
    F(2, KV_BYTE, bSCSIStatus)                 \
    F(3, KV_BYTE, bCAMStatus)                  \
    F(4, KV_BYTE, bSenseKey)                   \
    F(5, KV_BYTE, bQualifier)                  \
    F(6, KV_BYTE, bSenseCode)                  \
    F(7, KV_BYTE, bBlockValid)                 \
    F(8, KV_DWORD, dwBlock)                    \
    F(12, KV_DWORD, dwReferenceTime)           \
    F(16, KV_WORD, wAdditionalInformation)     \
    F(18, KV_RESERVED, reserved, 2)
/// One error of a drive.
PAYLOAD(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, 20);

#define PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG_ROWS(F)                     \
    F(0, KV_BYTE, bEntrySize)                                              \
    F(1, KV_WORD, wEntryCount)                                             \
    F(3, KV_BYTE, bNextEntryOffset)                                        \
    F(4, KV_DWORD, dwErrorsLogged)                                         \
    F(8, PHYSICAL_DRIVE_ERROR_LOG_ENTRY, PhysicalDriveErrorLogEntries, 20) \
    F(408, KV_DWORD, dwReferenceTime)                                      \
    F(412, KV_RESERVED, reserved, 100)
PAYLOAD(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, 512);

#define SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG_ROWS(F)                       \
    F(0, KV_BYTE, bEntrySize)                                              \
    F(1, KV_WORD, wEntryCount)                                             \
    F(3, KV_BYTE, bNextEntryOffset)                                        \
    F(4, KV_DWORD, dwErrorsLogged)                                         \
    F(8, PHYSICAL_DRIVE_ERROR_LOG_ENTRY, PhysicalDriveErrorLogEntries, 64) \
    F(1288, KV_DWORD, dwReferenceTime)                                     \
    F(1292, KV_RESERVED, reserved, 244)
/// The errors that the controller has logged for one drive.
PAYLOAD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, 1536);

#define MARK_BAD_SECTOR_ROWS(F)          \
    F(0, KV_BYTE, bDriveNumber)          \
    F(1, KV_BYTE, bBytesToInvert)        \
    F(2, KV_WORD, wStartingByteToInvert) \
    F(4, KV_DWORD, dwTargetBlock)
PAYLOAD(MARK_BAD_SECTOR, 8);

#define PHYSICAL_DRIVE_STATUS_ROWS(F)                \
    F(0, KV_BYTE, bSCSIBus)                          \
    F(1, KV_BYTE, bSCSIID)                           \
    F(2, KV_WORD, wLogicalBlockSize)                 \
    F(4, KV_DWORD, dwTotalBlocks)                    \
    F(8, KV_DWORD, dwReservedBlocks)                 \
    F(12, char, sDriveModel, 40)                     \
    F(52, char, sDriveSerialNumber, 40)              \
    F(92, char, sDriveFirmwareRevision, 8)           \
    F(100, KV_BYTE, bSCSIInquiryBits)                \
    F(101, KV_BYTE, bZelmarDriveStamped)             \
    F(102, KV_BYTE, bLastFailureReason)              \
    F(103, KV_BYTE, bDeviceFlags)                    \
    F(104, KV_BYTE, bMoreDeviceFlags)                \
    F(105, KV_BYTE, bSCSILun)                        \
    F(106, KV_BYTE, bYetMoreDeviceFlags)             \
    F(107, KV_BYTE, bEvenMoreDeviceFlags)            \
    F(108, KV_DWORD, dwSpiSpeedRules)                \
    F(112, char, sPhysicalPort, 2)                   \
    F(114, KV_BYTE, bPhysicalBox)                    \
    F(115, KV_BYTE, bPhysicalBay)                    \
    F(116, KV_DWORD, dwRPM)                          \
    F(120, KV_BYTE, bDeviceType)                     \
    F(121, KV_BYTE, bSATAVersion)                    \
    F(122, KV_QWORD, qwBIGTotalBlockCount)           \
    F(130, KV_QWORD, qwRISStartingLBA)               \
    F(138, KV_DWORD, dwRISSize)                      \
    F(142, KV_BYTE, bWWID, 20)                       \
    F(162, KV_BYTE, bControllerPHYMap, 32)           \
    F(194, KV_WORD, wPHYCount)                       \
    F(196, KV_BYTE, bPHYConnectedDeviceType, 256)    \
    F(452, KV_BYTE, bPHYToDriveBayNumber, 256)       \
    F(708, KV_WORD, wPHYToAttachedDeviceIndex, 256)  \
    F(1220, KV_BYTE, bBoxIndex)                      \
    F(1221, KV_BYTE, bORXSupport)                    \
    F(1222, KV_WORD, wExtraDeviceFlags)              \
    F(1224, KV_BYTE, bNegotiatedLinkRate, 256)       \
    F(1480, KV_BYTE, bPhyToPhyMap, 256)              \
    F(1736, KV_BYTE, bRedundantPathPresentMap)       \
    F(1737, KV_BYTE, bRedundantPathFailureMap)       \
    F(1738, KV_BYTE, bActivePathNumber)              \
    F(1739, char, sMultiPathPort1, 2)                \
    F(1741, char, sMultiPathPort2, 2)                \
    F(1743, char, sMultiPathPort3, 2)                \
    F(1745, char, sMultiPathPort4, 2)                \
    F(1747, char, sMultiPathPort5, 2)                \
    F(1749, char, sMultiPathPort6, 2)                \
    F(1751, char, sMultiPathPort7, 2)                \
    F(1753, char, sMultiPathPort8, 2)                \
    F(1755, KV_BYTE, bMultiPathBox1)                 \
    F(1756, KV_BYTE, bMultiPathBox2)                 \
    F(1757, KV_BYTE, bMultiPathBox3)                 \
    F(1758, KV_BYTE, bMultiPathBox4)                 \
    F(1759, KV_BYTE, bMultiPathBox5)                 \
    F(1760, KV_BYTE, bMultiPathBox6)                 \
    F(1761, KV_BYTE, bMultiPathBox7)                 \
    F(1762, KV_BYTE, bMultiPathBox8)                 \
    F(1763, KV_BYTE, bMultiLUNDeviceLUNCount)        \
    F(1764, char, sMinimumGoodFirmwareRevision, 8)   \
    F(1772, KV_BYTE, bVendorUniqueInquiryBytes, 20)  \
    F(1792, KV_BYTE, bCurrentTemperature)            \
    F(1793, KV_BYTE, bTemperatureThreshold)          \
    F(1794, KV_BYTE, bMaximumTemperature)            \
    F(1795, KV_BYTE, bLogicalBlocksPerPhysicalBlock) \
    F(1796, KV_WORD, wCurrentQDepthLimit)            \
    F(1798, KV_BYTE, pbSwitchName, 10)               \
    F(1808, KV_WORD, wSwitchPort)                    \
    F(1810, KV_BYTE, pbAlternatePathsSwitchName, 40) \
    F(1850, KV_BYTE, pbAlternatePathsSwitchPort, 8)  \
    F(1858, KV_WORD, wPowerOnHours)                  \
    F(1860, KV_WORD, wPercentEnduranceUsed)          \
    F(1862, KV_BYTE, bDriveAuthentication)           \
    F(1863, KV_BYTE, bQuillonAuthentication)         \
    F(1864, KV_BYTE, bQuillonApplicationVersion)     \
    F(1865, KV_BYTE, bQuillonBootloaderVersion)      \
    F(1866, KV_BYTE, bSanitizeEraseSupport)          \
    F(1867, KV_BYTE, bEncryptionFlags)               \
    F(1868, char, sEncryptionKeyName, 64)            \
    F(1932, KV_DWORD, dwMiscDriveFlags)              \
    F(1936, KV_WORD, wDEKIndex)                      \
    F(1938, KV_WORD, wDriveEncryptionFlags)          \
    F(1940, KV_WORD, wMaxOverwriteTime)              \
    F(1942, KV_WORD, wMaxBlockEraseTime)             \
    F(1944, KV_WORD, wMaxCryptoEraseTime)            \
    F(1946, KV_BYTE, bConnectorMode)                 \
    F(1947, KV_BYTE, bConnectorInfo, 4)              \
    F(1951, KV_BYTE, bLongConnectorName, 64)         \
    F(2015, KV_BYTE, bDeviceUniqueID, 16)            \
    F(2031, KV_BYTE, bMaxLinkRate, 256)              \
    F(2287, KV_RESERVED, reserved1, 273)
/// The identity, place, links, health and abilities of one device behind the controller.
PAYLOAD(PHYSICAL_DRIVE_STATUS, 2560);

#define MAINTENANCE_OPERATION_ROWS(F)                  \
    F(0, KV_DWORD, dwDuration)                         \
    F(4, KV_DWORD, dwElapsed)                          \
    F(8, KV_BYTE, pbMaintenanceFlags, 256)             \
    F(264, KV_WORD, wOffsetToExtendedMaintenanceFlags) \
    F(266, KV_WORD, wMaximumPhysicalDevicesSupported)  \
    F(268, KV_DWORD, dwTotalStructureLength)           \
    F(272, KV_DWORD, dwFixedStructureLength)           \
    F(276, KV_RESERVED, reserved, 236)
/// Which drives blink (bit 0 of their byte), and for how many tenths of a second.
PAYLOAD(MAINTENANCE_OPERATION, 512);

#define FAIL_PHYSICAL_DRIVE_OPERATION_ROWS(F) \
    F(0, KV_WORD, wPhysicalDrive)             \
    F(2, KV_RESERVED, reserved, 510)
/// Makes the controller treat a drive as failed.
PAYLOAD(FAIL_PHYSICAL_DRIVE_OPERATION, 512);

#define RESET_SCSI_DEVICE_OPERATION_ROWS(F) \
    F(0, KV_BYTE, bSCSIBus)                 \
    F(1, KV_BYTE, bSCSIID)                  \
    F(2, KV_RESERVED, reserved, 510)
PAYLOAD(RESET_SCSI_DEVICE_OPERATION, 512);
// clang-format on
