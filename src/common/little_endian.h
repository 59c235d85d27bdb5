#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Common {

/// An integer as a record stores it: in a fixed byte order, with alignment 1. It reads and assigns like a T.
template <std::integral T, std::endian Order>
class StoredInteger {
public:
    using value_type = T;

    StoredInteger() = default;
    constexpr StoredInteger(T number) : m_bytes{}
    {
        for (std::size_t rank = 0; rank < sizeof(T); ++rank)
            m_bytes[position(rank)] = static_cast<std::uint8_t>(static_cast<Bits>(number) >> (8 * rank));
    }

    constexpr T value() const
    {
        Bits bits = 0;
        for (std::size_t rank = 0; rank < sizeof(T); ++rank)
            bits |= static_cast<Bits>(Bits{m_bytes[position(rank)]} << (8 * rank));
        return static_cast<T>(bits);
    }
    constexpr operator T() const { return value(); }

    constexpr StoredInteger& operator|=(T other) { return *this = static_cast<T>(value() | other); }
    constexpr StoredInteger& operator&=(T other) { return *this = static_cast<T>(value() & other); }
    constexpr StoredInteger& operator^=(T other) { return *this = static_cast<T>(value() ^ other); }
    constexpr StoredInteger& operator+=(T other) { return *this = static_cast<T>(value() + other); }
    constexpr StoredInteger& operator-=(T other) { return *this = static_cast<T>(value() - other); }
    constexpr StoredInteger& operator++() { return *this += 1; }
    constexpr StoredInteger& operator--() { return *this -= 1; }

private:
    using Bits = std::make_unsigned_t<T>;

    /// Where the byte of a given significance lies.
    static constexpr std::size_t position(std::size_t rank)
    {
        return Order == std::endian::little ? rank : sizeof(T) - 1 - rank;
    }

    std::uint8_t m_bytes[sizeof(T)];
};

/// The order of the controllers' payloads.
template <std::integral T>
using Le = StoredInteger<T, std::endian::little>;

/// The order of SCSI and SMP.
template <std::integral T>
using Be = StoredInteger<T, std::endian::big>;

constexpr std::uint16_t swapBytes16(std::uint16_t value)
{
    return __builtin_bswap16(value);
}
constexpr std::uint32_t swapBytes32(std::uint32_t value)
{
    return __builtin_bswap32(value);
}
constexpr std::uint64_t swapBytes64(std::uint64_t value)
{
    return __builtin_bswap64(value);
}

// For plain integers copied out of or into a payload; an Le needs none. Each is its own inverse.

inline constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;
constexpr std::uint16_t fromLittleEndian16(std::uint16_t value)
{
    return kHostIsLittleEndian ? value : swapBytes16(value);
}
constexpr std::uint32_t fromLittleEndian32(std::uint32_t value)
{
    return kHostIsLittleEndian ? value : swapBytes32(value);
}
constexpr std::uint64_t fromLittleEndian64(std::uint64_t value)
{
    return kHostIsLittleEndian ? value : swapBytes64(value);
}

} // namespace Common
