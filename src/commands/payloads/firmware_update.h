// Firmware for drives: the deferred update package (DDFF), which the controller applies at the next boot, and
// the image of a drive carrier.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define DDFF_HEADER_ROWS(F)          \
    F(0, KV_DWORD, dwSignature)      \
    F(4, KV_DWORD, dwHeaderSize)     \
    F(8, KV_DWORD, dwCRC)            \
    F(12, KV_DWORD, dwStatusOffset)  \
    F(16, KV_DWORD, dwStatusSize)    \
    F(20, KV_DWORD, dwStatusCRC)     \
    F(24, KV_DWORD, dwRequestOffset) \
    F(28, KV_DWORD, dwRequestSize)   \
    F(32, KV_DWORD, dwRequestCRC)    \
    F(36, KV_DWORD, dwDataOffset)    \
    F(40, KV_DWORD, dwDataSize)      \
    F(44, KV_DWORD, dwDataCRC)
/// Opens a deferred drive-firmware package and locates its sections. dwCRC covers the members after it.
PAYLOAD(DDFF_HEADER, 48);

#define DDFF_STATUS_ROWS(F)              \
    F(0, KV_DWORD, dwFixedSize)          \
    F(4, KV_DWORD, dwGlobalStatus)       \
    F(8, KV_DWORD, dwStatus)             \
    F(12, KV_DWORD, dwRequestDate)       \
    F(16, KV_DWORD, dwRequestTime)       \
    F(20, KV_DWORD, dwUpdateDate)        \
    F(24, KV_DWORD, dwUpdateTime)        \
    F(28, char, sOldRomVersion, 4)       \
    F(32, KV_DWORD, dwInstructionOffset) \
    F(36, KV_BYTE, bScsiTargetId)        \
    F(37, KV_BYTE, bScsiBus)             \
    F(38, KV_BYTE, bScsiLun)             \
    F(39, KV_RESERVED, reserved)         \
    F(40, KV_BYTE, bCamStatus)           \
    F(41, KV_BYTE, bSenseKey)            \
    F(42, KV_BYTE, bASC)                 \
    F(43, KV_BYTE, bASCQ)
/// The section of a package in which the controller reports what became of it.
PAYLOAD(DDFF_STATUS, 44);

#define DDFF_REQUEST_ROWS(F)              \
    F(0, KV_DWORD, dwFixedSize)           \
    F(4, KV_DWORD, dwFlags)               \
    F(8, char, sComponentName, 32)        \
    F(40, char, sComponentVersion, 4)     \
    F(44, char, sComponentROMVersion, 4)  \
    F(48, char, sMinimumEngineVersion, 4) \
    F(52, char, sDeviceVendorId, 8)       \
    F(60, char, sDeviceProductId, 16)     \
    F(76, char, sDeviceFWRevision, 4)     \
    F(80, char, sDeviceSerialNumber, 20)  \
    F(100, KV_DWORD, dwInstructionOff)    \
    F(104, KV_DWORD, dwInstructionCount)  \
    F(108, KV_DWORD, dwInstructionSize)
/// Says which drive a package is for. The instruction records follow it.
PAYLOAD(DDFF_REQUEST, 112);

#define DDFF_CTRL_INST_ROWS(F)      \
    F(0, KV_BYTE, bTag)             \
    F(1, KV_BYTE, bTimeout)         \
    F(2, KV_WORD, wFlags)           \
    F(4, KV_DWORD, dwReserved004)   \
    F(8, KV_DWORD, dwDataOffset)    \
    F(12, KV_DWORD, dwDataLength)   \
    F(16, KV_WORD, wRepeatCount)    \
    F(18, KV_WORD, wRepeatDelay)    \
    F(20, KV_BYTE, bReserved020, 3) \
    F(23, KV_BYTE, bCommandLength)  \
    F(24, KV_BYTE, bCommand)        \
    F(25, KV_BYTE, bParameters, 15)
/// An instruction for the controller itself (tag 'C').
PAYLOAD(DDFF_CTRL_INST, 40);

#define DDFF_SCSI_INST_ROWS(F)           \
    F(0, KV_BYTE, bTag)                  \
    F(1, KV_BYTE, bTimeout)              \
    F(2, KV_WORD, wFlags)                \
    F(4, KV_DWORD, dwSCSIParameterFlags) \
    F(8, KV_DWORD, dwDataOffset)         \
    F(12, KV_DWORD, dwDataLength)        \
    F(16, KV_WORD, wRepeatCount)         \
    F(18, KV_WORD, wRepeatDelay)         \
    F(20, KV_BYTE, bKey)                 \
    F(21, KV_BYTE, bASC)                 \
    F(22, KV_BYTE, bASCQ)                \
    F(23, KV_BYTE, bCDBLength)           \
    F(24, KV_BYTE, bCDB, 16)
/// An instruction that carries a SCSI command for the drive (tag 'S').
PAYLOAD(DDFF_SCSI_INST, 40);

#define TARSEL_DDFF_FIXED_ROWS(F)    \
    F(0, DDFF_HEADER, DDFFHeader)    \
    F(48, DDFF_STATUS, DDFFStatus)   \
    F(92, DDFF_REQUEST, DDFFRequest)
/// The start of every package.
PAYLOAD(TARSEL_DDFF_FIXED, 204);

#define TARSEL_DDFF_CHUNK_ROWS(F) F(0, KV_BYTE, DDFFChunk, 32768)
/// One piece of a package, as one command carries it.
PAYLOAD(TARSEL_DDFF_CHUNK, 32768);

#define SENSE_DEFERRED_UPDATE_STATUS_ROWS(F) \
    F(0, DDFF_STATUS, DDFFStatus)            \
    F(44, DDFF_REQUEST, DDFFREquest)
/// The update that the controller holds for a drive.
PAYLOAD(SENSE_DEFERRED_UPDATE_STATUS, 156);

#define FLASH_DRIVE_QUILLON_PAYLOAD_ROWS(F) F(0, KV_BYTE, ARRAY, 32768)
/// The image for a drive carrier, sent whole at its own length.
PAYLOAD(FLASH_DRIVE_QUILLON_PAYLOAD, 32768);
// clang-format on

/// The command block numbers the pieces of a package in one byte, and gives a transfer's length in two. Anything
/// larger must be refused before the first command is sent.
inline constexpr size_t kMaxDeferredUpdateBytes = 255 * sizeof(TARSEL_DDFF_CHUNK);
inline constexpr size_t kMaxQuillonImageBytes = 65535;
