#pragma once

#include "common/byte_view.h"

namespace Sim {

using Bytes = Common::Bytes;
using ByteView = std::span<const std::uint8_t>;
using ByteSpan = std::span<std::uint8_t>;

using Common::bytesOfText;

// Short names for the fields of wire formats, `width` bytes (at most 8) at `offset`. What lies past the end reads as
// 0 and is not written.

inline constexpr auto& putBig = Common::storeBigEndian;
inline constexpr auto& putLittle = Common::storeLittleEndian;

inline std::uint64_t getBig(ByteView bytes, std::size_t offset, std::size_t width)
{
    return Common::ByteView(bytes).bigEndian(offset, width);
}

inline std::uint64_t getLittle(ByteView bytes, std::size_t offset, std::size_t width)
{
    return Common::ByteView(bytes).littleEndian(offset, width);
}

inline void putBytes(ByteSpan bytes, std::size_t offset, ByteView value)
{
    Common::storeBytes(bytes, offset, value);
}

/// Cuts `text` to `width`, or fills it up with `padding`.
inline void putText(ByteSpan bytes, std::size_t offset, std::size_t width, std::string_view text, char padding = ' ')
{
    Bytes field(width);
    Common::storeText(field, text, padding);
    putBytes(bytes, offset, field);
}

inline bool isAllZero(ByteView bytes)
{
    return Common::ByteView(bytes).isAll(0);
}

/// The bytes of a payload or an ioctl record.
template <typename Record>
ByteView bytesOfRecord(const Record& record)
{
    return Common::bytesOf(record);
}

/// The record at the start of `bytes`; what they do not reach is zero.
template <typename Record>
Record recordFrom(ByteView bytes)
{
    return Common::ByteView(bytes).read<Record>();
}

} // namespace Sim
