// The boxes that hold the drives.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define BOX_INQUIRY_DATA_ROWS(F)     \
    F(0, KV_BYTE, bPeripheralType)   \
    F(1, KV_BYTE, bRMB)              \
    F(2, KV_BYTE, bVersions)         \
    F(3, KV_BYTE, bMisc)             \
    F(4, KV_BYTE, bAdditionalLength) \
    F(5, KV_RESERVED, reserved, 2)   \
    F(7, KV_BYTE, bSupportBits)      \
    F(8, char, sVendorID, 8)         \
    F(16, char, sProductID, 16)      \
    F(32, char, sProductRevision, 4)
/// The first 36 bytes of a box's standard INQUIRY data.
PAYLOAD(BOX_INQUIRY_DATA, 36);

#define ALARM_STRUCTURE_ROWS(F)            \
    F(0, KV_BYTE, bAlarmStatus)            \
    F(1, KV_BYTE, bTempStatus)             \
    F(2, KV_BYTE, bValidAlarmBits)         \
    F(3, KV_WORD, wAlarmCount)             \
    F(5, KV_WORD, wSpecificAlarmCounts, 8)
/// The fan, temperature and power-supply alarms of a box.
PAYLOAD(ALARM_STRUCTURE, 21);

#define JESKAR_BACKPLANE_INFO_ROWS(F)    \
    F(0, KV_BYTE, bApplicationFWVersion) \
    F(1, KV_BYTE, bBootloaderFWVersion)  \
    F(2, KV_BYTE, bType)                 \
    F(3, KV_BYTE, bPICInBootloader)      \
    F(4, char, sProductString, 16)
PAYLOAD(JESKAR_BACKPLANE_INFO, 20);

#define SENSE_BUS_PARAMETERS_ROWS(F)                    \
    F(0, BOX_INQUIRY_DATA, boxInquiryData)              \
    F(36, KV_BYTE, bInquiryValid)                       \
    F(37, KV_DWORD, dwInstalledDriveMap)                \
    F(41, KV_WORD, wHotPlugCount, 32)                   \
    F(105, KV_BYTE, bPhysicalBox)                       \
    F(106, KV_RESERVED, reserved3)                      \
    F(107, ALARM_STRUCTURE, alarmData)                  \
    F(128, KV_WORD, wConnectionFlags)                   \
    F(130, KV_BYTE, bSCSIDeviceRevision)                \
    F(131, KV_BYTE, bFanStatus)                         \
    F(132, KV_BYTE, bMoreInquiryData, 64)               \
    F(196, KV_DWORD, dwSCSIDeviceType)                  \
    F(200, KV_DWORD, dwBusMap)                          \
    F(204, KV_DWORD, dwInterruptCount)                  \
    F(208, KV_DWORD, dwUltraBusFaults)                  \
    F(212, KV_BYTE, bSCSIInitiatorID)                   \
    F(213, KV_BYTE, bSCSITargetID)                      \
    F(214, char, sPhysicalPort, 2)                      \
    F(216, KV_BYTE, pbBigInstalledDriveMap, 16)         \
    F(232, KV_BYTE, pbBigBusMap, 16)                    \
    F(248, KV_BYTE, pbBigBoxMap, 16)                    \
    F(264, KV_BYTE, bInstalledBoxMap)                   \
    F(265, KV_BYTE, bMoreConnectionFlags)               \
    F(266, KV_BYTE, bBayCount)                          \
    F(267, KV_BYTE, bExpanderCount)                     \
    F(268, char, sChassisSerialNumber, 40)              \
    F(308, KV_DWORD, dwFastBusFaults)                   \
    F(312, KV_DWORD, dwUltra2BusFaults)                 \
    F(316, KV_DWORD, dwUltra3BusFaults)                 \
    F(320, KV_DWORD, dwUltra320BusFaults)               \
    F(324, KV_BYTE, bSEPCount)                          \
    F(325, KV_BYTE, bSEPDeviceTypes, 16)                \
    F(341, KV_WORD, wSEPDeviceNumbers, 16)              \
    F(373, KV_WORD, wExpanderDeviceNumbers, 16)         \
    F(405, KV_WORD, wOffsetToExtendedInstalledDriveMap) \
    F(407, KV_WORD, wOffsetToExtendedBusMap)            \
    F(409, KV_WORD, wOffsetToExtendedBoxMap)            \
    F(411, KV_RESERVED, reserved2)                      \
    F(412, KV_DWORD, dwTotalStructureLength)            \
    F(416, KV_WORD, wOffsetToElementTypeModules)        \
    F(418, KV_WORD, wMaximumPhysicalDevicesSupported)   \
    F(420, KV_BYTE, bIOModulePresentMap)                \
    F(421, KV_BYTE, bActiveIOModuleNumber)              \
    F(422, KV_BYTE, bIOModuleFailureMap)                \
    F(423, KV_BYTE, bRedundantPathPresentMap)           \
    F(424, KV_BYTE, bRedundantPathFailureMap)           \
    F(425, KV_BYTE, bActivePathNumber)                  \
    F(426, char, sMultiPathPort1, 2)                    \
    F(428, char, sMultiPathPort2, 2)                    \
    F(430, char, sMultiPathPort3, 2)                    \
    F(432, char, sMultiPathPort4, 2)                    \
    F(434, char, sMultiPathPort5, 2)                    \
    F(436, char, sMultiPathPort6, 2)                    \
    F(438, char, sMultiPathPort7, 2)                    \
    F(440, char, sMultiPathPort8, 2)                    \
    F(442, KV_BYTE, bMultiPathBox1)                     \
    F(443, KV_BYTE, bMultiPathBox2)                     \
    F(444, KV_BYTE, bMultiPathBox3)                     \
    F(445, KV_BYTE, bMultiPathBox4)                     \
    F(446, KV_BYTE, bMultiPathBox5)                     \
    F(447, KV_BYTE, bMultiPathBox6)                     \
    F(448, KV_BYTE, bMultiPathBox7)                     \
    F(449, KV_BYTE, bMultiPathBox8)                     \
    F(450, KV_BYTE, pbZonedInEnclosureBayMap, 32)       \
    F(482, KV_DWORD, dwFixedStructureLength)            \
    F(486, KV_WORD, wBigHotPlugCount, 256)              \
    F(998, KV_BYTE, pbSwitchName, 10)                   \
    F(1008, KV_WORD, wSwitchPort)                       \
    F(1010, KV_BYTE, pbAlternatePathsSwitchName, 40)    \
    F(1050, KV_BYTE, pbAlternatePathsSwitchPort, 8)     \
    F(1058, KV_DWORD, dwIOModuleErrorMap)               \
    F(1062, KV_QWORD, pbExpanderErrorInfo, 16)          \
    F(1190, JESKAR_BACKPLANE_INFO, jeskarBackplaneInfo) \
    F(1210, KV_BYTE, bLongConnectorName, 64)            \
    F(1274, KV_RESERVED, reserved1, 262)
/// One storage box: a drive cage, an enclosure or a backplane.
PAYLOAD(SENSE_BUS_PARAMETERS, 1536);

#define EXTERNAL_BOX_PARAMETERS_ROWS(F)              \
    F(0, KV_BYTE, bFanStatus, 8)                     \
    F(8, KV_BYTE, bPowerSupplyStatus, 8)             \
    F(16, KV_BYTE, bVoltageRegulatorModuleStatus, 8) \
    F(24, KV_BYTE, bTemperatureTripPoint)            \
    F(25, KV_BYTE, bTemperatureAlarmPoint)           \
    F(26, KV_BYTE, bTemperatureHysteresis)           \
    F(27, KV_RESERVED, reserved2)                    \
    F(28, KV_WORD, wTemperatureSensorStatus, 8)      \
    F(44, BOX_INQUIRY_DATA, boxInquiryData)          \
    F(80, KV_RESERVED, reserved1, 432)
PAYLOAD(EXTERNAL_BOX_PARAMETERS, 512);
// clang-format on
