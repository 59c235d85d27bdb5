// How a payload, the data block of a controller command, is declared.
//
// A payload X is one macro X_ROWS, with a row (offset, type, name[, element count]) for each member, and
// PAYLOAD(X, size). The rows yield the struct here, and the offset checks and the dictionary entry in
// dictionary/catalogue.cpp. What a controller appends to a payload is never a member: see drive_maps.h.
#pragma once

#include "common/little_endian.h"

#include <cstddef>
#include <cstdint>

// The dictionary shows these names without their prefix. The numbers are held in the controller's byte order at any
// alignment, and convert themselves when they are read or assigned.
using KV_BYTE = uint8_t;
using KV_WORD = Common::Le<uint16_t>;
using KV_DWORD = Common::Le<uint32_t>;
using KV_QWORD = Common::Le<uint64_t>;
using KV_RESERVED = uint8_t;

/// Bytes that are carried along but are not in the dictionary.
using GAP = uint8_t;

#define PAYLOAD_MEMBER(offset, Type, name, ...) Type name __VA_OPT__([__VA_ARGS__]);

#define PAYLOAD(Name, bytes)        \
    struct Name {                   \
        Name##_ROWS(PAYLOAD_MEMBER) \
    };                              \
    static_assert(sizeof(Name) == (bytes) && alignof(Name) == 1)

/// The payload of a command whose data has no declared layout.
template <size_t Size>
struct Bytes {
    uint8_t bytes[Size];
};

/// The most drives that the fixed members of the payloads have room for. A controller that supports more is
/// "extended": it appends its per-drive information to the payload.
inline constexpr uint16_t kFixedLogicalDrives = 32;
inline constexpr uint16_t kFixedPhysicalDrives = 128;
