#include "sim/model/bytes.h"

#include <algorithm>

namespace Sim {
namespace {

std::uint8_t byteAt(ByteView bytes, std::size_t offset)
{
    return offset < bytes.size() ? bytes[offset] : 0;
}

void setByte(ByteSpan bytes, std::size_t offset, std::uint64_t value)
{
    if (offset < bytes.size())
        bytes[offset] = static_cast<std::uint8_t>(value);
}

} // namespace

std::uint64_t getBig(ByteView bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | byteAt(bytes, offset + i);
    return value;
}

std::uint64_t getLittle(ByteView bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | byteAt(bytes, offset + i);
    return value;
}

void putBig(ByteSpan bytes, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = width; i-- > 0; value >>= 8)
        setByte(bytes, offset + i, value);
}

void putLittle(ByteSpan bytes, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i, value >>= 8)
        setByte(bytes, offset + i, value);
}

void putBytes(ByteSpan bytes, std::size_t offset, ByteView value)
{
    if (offset < bytes.size())
        std::copy_n(value.data(), std::min(value.size(), bytes.size() - offset), bytes.data() + offset);
}

void putText(ByteSpan bytes, std::size_t offset, std::size_t width, std::string_view text, char padding)
{
    for (std::size_t i = 0; i < width; ++i)
        setByte(bytes, offset + i, static_cast<std::uint8_t>(i < text.size() ? text[i] : padding));
}

bool isAllZero(ByteView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

ByteView bytesOfText(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace Sim
