#include "common/byte_view.h"

#include <algorithm>

namespace Common {
namespace {

void storeByte(std::span<std::uint8_t> target, std::size_t offset, std::size_t index, std::uint64_t value)
{
    if (offset < target.size() && index < target.size() - offset)
        target[offset + index] = static_cast<std::uint8_t>(value);
}

} // namespace

ByteView ByteView::sub(std::size_t offset, std::size_t length) const
{
    if (offset >= size())
        return {};
    return m_bytes.subspan(offset, std::min(length, size() - offset));
}

std::uint64_t ByteView::littleEndian(std::size_t offset, std::size_t width) const
{
    const ByteView field = sub(offset);
    std::uint64_t value = 0;
    for (std::size_t index = width; index-- > 0;)
        value = value << 8 | field[index];
    return value;
}

std::uint64_t ByteView::bigEndian(std::size_t offset, std::size_t width) const
{
    const ByteView field = sub(offset);
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < width; ++index)
        value = value << 8 | field[index];
    return value;
}

std::size_t ByteView::copyTo(std::span<std::uint8_t> target) const
{
    const std::size_t count = std::min(size(), target.size());
    std::copy_n(begin(), count, target.data());
    return count;
}

std::string ByteView::text(std::size_t offset, std::size_t length) const
{
    const ByteView field = sub(offset, length);
    return {field.begin(), std::find(field.begin(), field.end(), 0)};
}

std::string ByteView::rawText(std::size_t offset, std::size_t length) const
{
    const ByteView field = sub(offset, length);
    return {field.begin(), field.end()};
}

bool ByteView::isAll(std::uint8_t value) const
{
    return std::all_of(begin(), end(), [value](std::uint8_t byte) { return byte == value; });
}

void storeLittleEndian(std::span<std::uint8_t> target, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t index = 0; index < width; ++index, value >>= 8)
        storeByte(target, offset, index, value);
}

void storeBigEndian(std::span<std::uint8_t> target, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t index = width; index-- > 0; value >>= 8)
        storeByte(target, offset, index, value);
}

void storeBytes(std::span<std::uint8_t> target, std::size_t offset, ByteView bytes)
{
    if (offset < target.size())
        bytes.copyTo(target.subspan(offset));
}

void storeText(std::span<std::uint8_t> field, std::string_view text, char padding)
{
    std::fill(field.begin(), field.end(), padding);
    storeBytes(field, 0, bytesOfText(text));
}

} // namespace Common
