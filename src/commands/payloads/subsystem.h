// The controller as a part of its server: slot, serial numbers and ports.
#pragma once

#include "commands/payloads/payload.h"

#include <algorithm>
#include <iterator>

// clang-format off
#define PHYSICAL_PORT_INFO_ROWS(F)     \
    F(0, KV_QWORD, qwControllerPhyMap) \
    F(8, char, sPhysicalPort, 2)       \
    F(10, KV_RESERVED, reserved, 2)
PAYLOAD(PHYSICAL_PORT_INFO, 12);

#define ADDITIONAL_PHYSICAL_PORT_INFO_ROWS(F) \
    F(0, KV_BYTE, bSASAddress, 8)             \
    F(8, KV_BYTE, bConnectionNumber)          \
    F(9, KV_BYTE, bConnectionMode)            \
    F(10, KV_BYTE, bConnModeSupport)          \
    F(11, KV_RESERVED, reserved, 21)
PAYLOAD(ADDITIONAL_PHYSICAL_PORT_INFO, 32);

#define MANAGED_CABLE_INFO_ROWS(F)          \
    F(0, KV_DWORD, dwCableState)            \
    F(4, KV_BYTE, bVendorPartNumber, 16)    \
    F(20, KV_BYTE, bVendorRevision, 2)      \
    F(22, KV_BYTE, bVendorSerialNumber, 16) \
    F(38, KV_WORD, wCableLength)
PAYLOAD(MANAGED_CABLE_INFO, 40);

#define LONG_CONNECTOR_NAME_ROWS(F) F(0, KV_BYTE, bConnectorName, 8)
PAYLOAD(LONG_CONNECTOR_NAME, 8);

#define SUBSYSTEM_PARAMETERS_ROWS(F)                                     \
    F(0, KV_BYTE, bControllerSlotNumber)                                 \
    F(1, KV_RESERVED, reserved4, 3)                                      \
    F(4, char, sChassisSerialNumber, 32)                                 \
    F(36, KV_BYTE, bPortName, 8)                                         \
    F(44, char, sControllerSerialNumber, 32)                             \
    F(76, char, sCacheSerialNumber, 32)                                  \
    F(108, KV_BYTE, bLinkedPortName, 8)                                  \
    F(116, char, sLinkedControllerSerialNumber, 32)                      \
    F(148, char, sLinkedCacheSerialNumber, 32)                           \
    F(180, char, sSystemBoardSerialNumber, 32)                           \
    F(212, char, sPowerBackplaneSerialNumber, 32)                        \
    F(244, char, sSCSIDriveBackplaneSerialNumber, 32)                    \
    F(276, char, sFanModuleSerialNumber, 32)                             \
    F(308, char, sPowerSupply0SerialNumber, 32)                          \
    F(340, char, sPowerSupply1SerialNumber, 32)                          \
    F(372, char, sPowerBayFanModuleSerialNumber, 32)                     \
    F(404, char, sFibreDaughterBoardSerialNumber, 16)                    \
    F(420, char, bNodeName, 8)                                           \
    F(428, char, sDriveBackplane1SerialNumber, 32)                       \
    F(460, char, sFanModule1SerialNumber, 32)                            \
    F(492, KV_BYTE, bInternalPortCount)                                  \
    F(493, KV_BYTE, bExternalPortCount)                                  \
    F(494, KV_RESERVED, reserved3, 2)                                    \
    F(496, PHYSICAL_PORT_INFO, internalPortInfo, 8)                      \
    F(592, PHYSICAL_PORT_INFO, externalPortInfo, 8)                      \
    F(688, char, sProductID, 16)                                         \
    F(704, KV_DWORD, dwTotalStructureLength)                             \
    F(708, ADDITIONAL_PHYSICAL_PORT_INFO, additionalInternalPortInfo, 8) \
    F(964, ADDITIONAL_PHYSICAL_PORT_INFO, additionalExternalPortInfo, 8) \
    F(1220, KV_BYTE, bControllerTemperature)                             \
    F(1221, KV_BYTE, bCacheModuleTemperature)                            \
    F(1222, KV_BYTE, bSupercapTemperature)                               \
    F(1223, KV_RESERVED, reserved2, 1)                                   \
    F(1224, KV_BYTE, sHBAFirmwareRev, 16)                                \
    F(1240, KV_BYTE, sHBAModeOptionROMRev, 16)                           \
    F(1256, KV_WORD, wCacheModuleDataWidth)                              \
    F(1258, KV_WORD, wCacheModuleXferRate)                               \
    F(1260, MANAGED_CABLE_INFO, managedCableInfo, 8)                     \
    F(1580, KV_DWORD, dwCurrentControllerPowermW)                        \
    F(1584, LONG_CONNECTOR_NAME, longConnectorNameInternal, 8)           \
    F(1648, LONG_CONNECTOR_NAME, longConnectorNameExternal, 8)           \
    F(1712, KV_BYTE, bReserved1, 336)
/// Slot, serial numbers, ports, cables, temperatures and power draw. Entry n of each port array is port n.
PAYLOAD(SUBSYSTEM_PARAMETERS, 2048);
// clang-format on

/// The number of entries of the port arrays that describe a port: the controller's count, cut to the arrays.
inline size_t internalPortCount(const SUBSYSTEM_PARAMETERS& subsystem)
{
    return std::min<size_t>(subsystem.bInternalPortCount, std::size(subsystem.internalPortInfo));
}

inline size_t externalPortCount(const SUBSYSTEM_PARAMETERS& subsystem)
{
    return std::min<size_t>(subsystem.bExternalPortCount, std::size(subsystem.externalPortInfo));
}
