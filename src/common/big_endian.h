#pragma once

// For plain integers. A member of a record is a Common::Be, and bytes in a buffer go through common/byte_view.h.

#include "common/little_endian.h"

constexpr std::uint16_t hostToBigEndian16(std::uint16_t value)
{
    return Common::swapBytes16(Common::fromLittleEndian16(value));
}
constexpr std::uint32_t hostToBigEndian32(std::uint32_t value)
{
    return Common::swapBytes32(Common::fromLittleEndian32(value));
}
constexpr std::uint64_t hostToBigEndian64(std::uint64_t value)
{
    return Common::swapBytes64(Common::fromLittleEndian64(value));
}
constexpr std::uint16_t bigEndianToHost16(std::uint16_t value)
{
    return hostToBigEndian16(value);
}
constexpr std::uint32_t bigEndianToHost32(std::uint32_t value)
{
    return hostToBigEndian32(value);
}
constexpr std::uint64_t bigEndianToHost64(std::uint64_t value)
{
    return hostToBigEndian64(value);
}
