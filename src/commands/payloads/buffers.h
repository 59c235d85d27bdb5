// Data areas without an inner layout.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define NO_PAYLOAD_ROWS(F) F(0, KV_BYTE, EMPTY, 512)
/// Held by the commands that transfer nothing.
PAYLOAD(NO_PAYLOAD, 512);

#define DUMMY_PAYLOAD_ROWS(F) F(0, KV_BYTE, EMPTY, 512)
PAYLOAD(DUMMY_PAYLOAD, 512);

#define CHAR_PAYLOAD_ROWS(F) F(0, char, sDatax, 512)
PAYLOAD(CHAR_PAYLOAD, 512);

#define CLP_PASS_THROUGH_BUFFER_ROWS(F) \
    F(0, KV_BYTE, bCommand, 256)        \
    F(256, KV_BYTE, bResponse, 4096)
PAYLOAD(CLP_PASS_THROUGH_BUFFER, 4352);

#define READ_WRITE_BUFFER_ROWS(F) F(0, KV_BYTE, ARRAY, 512)
PAYLOAD(READ_WRITE_BUFFER, 512);

#define LOCK_MANAGEMENT_BUFFER_ROWS(F) F(0, KV_DWORD, dwLock)
PAYLOAD(LOCK_MANAGEMENT_BUFFER, 4);

#define COLLECT_BUFFER_PAYLOAD_ROWS(F) F(0, KV_BYTE, ARRAY, 16384)
/// One segment of a firmware image; the last one is sent at its own length.
PAYLOAD(COLLECT_BUFFER_PAYLOAD, 16384);

#define NVRAM_PASS_THROUGH_PAYLOAD_ROWS(F) F(0, KV_BYTE, ARRAY, 256)
/// The contents of an NVRAM, in either direction.
PAYLOAD(NVRAM_PASS_THROUGH_PAYLOAD, 256);

#define FLASH_FBWC_PAYLOAD_ROWS(F) F(0, KV_BYTE, ARRAY, 49152)
/// The image for a flash-backed cache module, sent at its own length.
PAYLOAD(FLASH_FBWC_PAYLOAD, 49152);

#define MESSAGE_ROWS(F) F(0, KV_BYTE, pMessage, 256)
PAYLOAD(MESSAGE, 256);

#define TRANSFER_DATA_ROWS(F)             \
    F(0, KV_BYTE, address_high_direction) \
    F(1, KV_WORD, address_low)            \
    F(3, KV_WORD, transfer_count)
PAYLOAD(TRANSFER_DATA, 5);
// clang-format on
