// The controller's events, local NVRAM and manufacturing record.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define NOTIFY_ON_EVENT_ROWS(F)                  \
    F(0, KV_DWORD, dwRelativeControllerTime)     \
    F(4, KV_WORD, wEventClassCode)               \
    F(6, KV_WORD, wEventSubClassCode)            \
    F(8, KV_WORD, wEventDetailCode)              \
    F(10, KV_BYTE, bEventSpecificDataFields, 64) \
    F(74, char, sMessage, 80)                    \
    F(154, KV_DWORD, dwEventTag)                 \
    F(158, KV_BYTE, bEventDay)                   \
    F(159, KV_BYTE, bEventMonth)                 \
    F(160, KV_WORD, wEventYear)                  \
    F(162, KV_DWORD, dwEventSeconds)             \
    F(166, KV_RESERVED, reserved2, 18)           \
    F(184, KV_DWORD, dwSSPFlags)                 \
    F(188, KV_RESERVED, reserved1, 324)
PAYLOAD(NOTIFY_ON_EVENT, 512);

#define LOCAL_NVRAM_ERROR_ROWS(F)                 \
    F(0, KV_WORD, wTrapAddressHighOrPostResults)  \
    F(2, KV_WORD, wLockupReasonOrPostError)       \
    F(4, KV_DWORD, dwRISUpdatesOrPostErrorDetail) \
    F(8, KV_WORD, wFirmwareVersion)               \
    F(10, KV_WORD, wTrapAddressLow)
PAYLOAD(LOCAL_NVRAM_ERROR, 12);

#define HALMIRE_LOCAL_NVRAM_ROWS(F)                 \
    F(0, KV_RESERVED, bReserved2)                   \
    F(1, KV_BYTE, bGPIOFlag)                        \
    F(2, KV_DWORD, dwBoardID)                       \
    F(6, KV_DWORD, dwGlobalConfigurationSignature)  \
    F(10, KV_DWORD, dwConfigurationSignature, 32)   \
    F(138, LOCAL_NVRAM_ERROR, ErrorLog, 16)         \
    F(330, KV_BYTE, bMemoryState)                   \
    F(331, KV_BYTE, bBridgeRevision)                \
    F(332, KV_BYTE, bNVRAMFlags)                    \
    F(333, char, sCurrentHostSerialNumber, 16)      \
    F(349, KV_WORD, wIncarnationNumber)             \
    F(351, char, sPreviousHostSerialNumber1, 16)    \
    F(367, char, sPreviousHostSerialNumber2, 16)    \
    F(383, char, sPreviousHostSerialNumber3, 16)    \
    F(399, char, sAccessID, 16)                     \
    F(415, KV_BYTE, bLastLockup)                    \
    F(416, KV_BYTE, bPCISlot)                       \
    F(417, KV_DWORD, dwSASPhySettings, 8)           \
    F(449, KV_BYTE, bPhySettingsValid)              \
    F(450, KV_BYTE, bPhyEnable)                     \
    F(451, KV_BYTE, bCLPFlags)                      \
    F(452, KV_BYTE, bWWIDNumber, 8)                 \
    F(460, KV_DWORD, dwConfigurationSignature2, 32) \
    F(588, GAP, gap588, 256)                        \
    F(844, KV_RESERVED, reserved1, 178)             \
    F(1022, KV_WORD, wChecksum)
/// The small layout of the controller's NVRAM.
PAYLOAD(HALMIRE_LOCAL_NVRAM, 1024);

#define ORBISK_LOCAL_NVRAM_ROWS(F)                  \
    F(0, KV_RESERVED, bReserved2)                   \
    F(1, KV_BYTE, bGPIOFlag)                        \
    F(2, KV_DWORD, dwBoardID)                       \
    F(6, KV_DWORD, dwGlobalConfigurationSignature)  \
    F(10, KV_DWORD, dwConfigurationSignature1, 32)  \
    F(138, LOCAL_NVRAM_ERROR, ErrorLog, 16)         \
    F(330, KV_BYTE, bMemoryState)                   \
    F(331, KV_BYTE, bBridgeRevision)                \
    F(332, KV_BYTE, bNVRAMFlags)                    \
    F(333, char, sCurrentHostSerialNumber, 16)      \
    F(349, KV_WORD, wIncarnationNumber)             \
    F(351, char, sPreviousHostSerialNumber1, 16)    \
    F(367, char, sPreviousHostSerialNumber2, 16)    \
    F(383, char, sPreviousHostSerialNumber3, 16)    \
    F(399, char, sAccessID, 16)                     \
    F(415, KV_BYTE, bLastLockup)                    \
    F(416, KV_BYTE, bPCISlot)                       \
    F(417, KV_DWORD, dwSASPhySettings, 8)           \
    F(449, KV_BYTE, bPhySettingsValid)              \
    F(450, KV_BYTE, bPhyEnable)                     \
    F(451, KV_BYTE, bCLPFlags)                      \
    F(452, KV_BYTE, bWWIDNumber, 8)                 \
    F(460, KV_DWORD, dwConfigurationSignature2, 32) \
    F(588, GAP, gap588, 256)                        \
    F(844, KV_RESERVED, reserved2, 178)             \
    F(1022, KV_WORD, wChecksum1)                    \
    F(1024, KV_RESERVED, reserved1, 7166)           \
    F(8190, KV_WORD, wChecksum2)
/// The large layout of the controller's NVRAM; it begins like the small one.
PAYLOAD(ORBISK_LOCAL_NVRAM, 8192);

#define MANUFACTURING_DATA_ROWS(F)       \
    F(0, KV_BYTE, pWWID, 8)              \
    F(8, KV_BYTE, pSerialNumber, 15)     \
    F(23, KV_BYTE, pSparePartNumber, 15) \
    F(38, KV_BYTE, pWellnessLog, 12)     \
    F(50, KV_BYTE, bRevision)
PAYLOAD(MANUFACTURING_DATA, 51);
// clang-format on
