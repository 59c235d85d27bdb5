#pragma once

#include "common/byte_view.h"

#include <array>
#include <initializer_list>

/// A command descriptor block under construction: `Cdb(10, {kRead10}).put(2, 4, lba).put(7, 2, blocks)`.
class Cdb {
public:
    /// `leading` are its first bytes; the rest are 0.
    explicit Cdb(std::size_t length = 0, std::initializer_list<std::uint8_t> leading = {});

    /// Stores a big-endian field of `width` bytes. A value that is too large for it spoils the block.
    Cdb& put(std::size_t offset, std::size_t width, std::uint64_t value);

    /// Marks a block that cannot say what its command means.
    Cdb& spoil();

    /// A spoilt block is never sent: the device would act on another place or length than the one meant.
    bool isSpoilt() const { return m_spoilt; }

    std::span<std::uint8_t> bytes() { return std::span(m_bytes).first(m_length); }
    std::span<const std::uint8_t> bytes() const { return std::span(m_bytes).first(m_length); }

private:
    std::array<std::uint8_t, 16> m_bytes{};
    std::size_t m_length;
    bool m_spoilt = false;
};

/// The operation codes of the standard commands.
namespace ScsiOpcode {
inline constexpr std::uint8_t kTestUnitReady = 0x00;
inline constexpr std::uint8_t kRequestSense = 0x03;
inline constexpr std::uint8_t kRead6 = 0x08;
inline constexpr std::uint8_t kWrite6 = 0x0A;
inline constexpr std::uint8_t kInquiry = 0x12;
inline constexpr std::uint8_t kModeSelect6 = 0x15;
inline constexpr std::uint8_t kReceiveDiagnosticResults = 0x1C;
inline constexpr std::uint8_t kReadCapacity10 = 0x25;
inline constexpr std::uint8_t kRead10 = 0x28;
inline constexpr std::uint8_t kWrite10 = 0x2A;
inline constexpr std::uint8_t kWriteBuffer = 0x3B;
inline constexpr std::uint8_t kReadBuffer = 0x3C;
inline constexpr std::uint8_t kSanitize = 0x48;
inline constexpr std::uint8_t kLogSelect = 0x4C;
inline constexpr std::uint8_t kLogSense = 0x4D;
inline constexpr std::uint8_t kModeSelect10 = 0x55;
inline constexpr std::uint8_t kModeSense10 = 0x5A;
inline constexpr std::uint8_t kAtaPassThrough16 = 0x85;
inline constexpr std::uint8_t kAccessControlIn = 0x86;
inline constexpr std::uint8_t kAccessControlOut = 0x87;
inline constexpr std::uint8_t kRead16 = 0x88;
inline constexpr std::uint8_t kWrite16 = 0x8A;
inline constexpr std::uint8_t kServiceActionIn16 = 0x9E;
inline constexpr std::uint8_t kMaintenanceIn = 0xA3;
} // namespace ScsiOpcode

/// READ BUFFER or WRITE BUFFER.
Cdb bufferCdb(std::uint8_t opcode, std::uint8_t mode, std::uint8_t bufferId, std::size_t offset, std::size_t length);

/// The mode in which those two move plain data whose meaning is the maker's.
inline constexpr std::uint8_t kVendorBufferMode = 0x01;
