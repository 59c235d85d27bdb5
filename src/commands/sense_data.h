#pragma once

#include "common/byte_view.h"

/// The sense data of one transfer, in fixed format. Bytes that the buffer lacks read as 0.
class SenseData {
public:
    static constexpr std::uint8_t kNotReady = 2;
    static constexpr std::uint8_t kIllegalRequest = 5;
    static constexpr std::uint8_t kUnitAttention = 6;

    /// The size of the sense buffer that a command offers.
    static constexpr std::size_t kCapacity = 32;

    explicit SenseData(Common::ByteView bytes) : m_bytes(bytes) {}

    std::uint8_t key() const { return m_bytes[2] & 0x0F; }
    std::uint32_t information() const { return m_bytes.be32(3); }
    std::uint8_t asc() const { return m_bytes[12]; }
    std::uint8_t ascq() const { return m_bytes[13]; }

    /// The last two bytes of the sense-key-specific field: a progress indication or a field pointer.
    std::uint16_t keySpecific() const { return m_bytes.be16(16); }

private:
    Common::ByteView m_bytes;
};
