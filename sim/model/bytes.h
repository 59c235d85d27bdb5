#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Sim {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using ByteSpan = std::span<std::uint8_t>;

// Fields of wire formats, `width` bytes (at most 8) at `offset`. What lies past the end reads as 0 and is not written.

std::uint64_t getBig(ByteView bytes, std::size_t offset, std::size_t width);
std::uint64_t getLittle(ByteView bytes, std::size_t offset, std::size_t width);
void putBig(ByteSpan bytes, std::size_t offset, std::size_t width, std::uint64_t value);
void putLittle(ByteSpan bytes, std::size_t offset, std::size_t width, std::uint64_t value);
void putBytes(ByteSpan bytes, std::size_t offset, ByteView value);

/// Cuts `text` to `width`, or fills it up with `padding`.
void putText(ByteSpan bytes, std::size_t offset, std::size_t width, std::string_view text, char padding = ' ');

bool isAllZero(ByteView bytes);
ByteView bytesOfText(std::string_view text);

/// The bytes of a payload or an ioctl record.
template <typename Record>
ByteView bytesOfRecord(const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof record};
}

/// The record at the start of `bytes`; what they do not reach is zero.
template <typename Record>
Record recordFrom(ByteView bytes)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record{};
    putBytes({reinterpret_cast<std::uint8_t*>(&record), sizeof record}, 0, bytes);
    return record;
}

} // namespace Sim
