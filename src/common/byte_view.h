#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Common {

using Bytes = std::vector<std::uint8_t>;

/// The bytes of a record itself (not of what a container or pointer refers to).
template <typename Record>
requires std::is_trivially_copyable_v<Record> std::span<const std::uint8_t> bytesOf(const Record& record)
{
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(Record)};
}

template <typename Record>
requires std::is_trivially_copyable_v<Record> std::span<std::uint8_t> writableBytesOf(Record& record)
{
    return {reinterpret_cast<std::uint8_t*>(&record), sizeof(Record)};
}

inline std::span<const std::uint8_t> bytesOfText(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// A view of untrusted bytes, safe for any offset and length: what lies beyond the end reads as zero, and parts are
/// cut at the end. Ask `has` where a short reply must be told from zeros. It does not own the bytes.
class ByteView {
public:
    static constexpr std::size_t kToEnd = static_cast<std::size_t>(-1);

    ByteView() = default;

    /// From a span, vector or array of bytes.
    template <typename Range>
    requires std::is_convertible_v<const Range&, std::span<const std::uint8_t>> ByteView(const Range& bytes)
        : m_bytes(bytes)
    {}

    /// Empty for a null pointer.
    ByteView(const void* first, std::size_t length)
        : m_bytes(static_cast<const std::uint8_t*>(first), first ? length : 0)
    {}

    const std::uint8_t* data() const { return m_bytes.data(); }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    std::span<const std::uint8_t> span() const { return m_bytes; }

    bool has(std::size_t offset, std::size_t length) const { return offset <= size() && length <= size() - offset; }
    ByteView sub(std::size_t offset, std::size_t length = kToEnd) const;

    std::uint8_t operator[](std::size_t offset) const { return offset < size() ? m_bytes[offset] : 0; }
    bool bit(std::size_t offset, unsigned bitNumber) const { return ((*this)[offset] >> bitNumber) & 1; }

    /// An unsigned number of `width` bytes, at most 8.
    std::uint64_t littleEndian(std::size_t offset, std::size_t width) const;
    std::uint64_t bigEndian(std::size_t offset, std::size_t width) const;

    std::uint16_t le16(std::size_t offset) const { return static_cast<std::uint16_t>(littleEndian(offset, 2)); }
    std::uint32_t le32(std::size_t offset) const { return static_cast<std::uint32_t>(littleEndian(offset, 4)); }
    std::uint64_t le64(std::size_t offset) const { return littleEndian(offset, 8); }
    std::uint16_t be16(std::size_t offset) const { return static_cast<std::uint16_t>(bigEndian(offset, 2)); }
    std::uint32_t be32(std::size_t offset) const { return static_cast<std::uint32_t>(bigEndian(offset, 4)); }
    std::uint64_t be64(std::size_t offset) const { return bigEndian(offset, 8); }

    /// A copy of the record that starts at `offset`.
    template <typename Record>
    Record read(std::size_t offset = 0) const
    {
        Record record{};
        sub(offset).copyTo(writableBytesOf(record));
        return record;
    }

    /// Copies as much as fits, leaves the rest of `target` alone and returns the count.
    std::size_t copyTo(std::span<std::uint8_t> target) const;

    /// A fixed-width text field, up to its first zero byte. Not trimmed.
    std::string text(std::size_t offset = 0, std::size_t length = kToEnd) const;

    /// The same with every byte, zeros included.
    std::string rawText(std::size_t offset = 0, std::size_t length = kToEnd) const;

    bool isAll(std::uint8_t value) const;

private:
    std::span<const std::uint8_t> m_bytes;
};

// The writing side. What would fall beyond the end of `target` is dropped.

void storeLittleEndian(std::span<std::uint8_t> target, std::size_t offset, std::size_t width, std::uint64_t value);
void storeBigEndian(std::span<std::uint8_t> target, std::size_t offset, std::size_t width, std::uint64_t value);
void storeBytes(std::span<std::uint8_t> target, std::size_t offset, ByteView bytes);

/// Fills a fixed-width field: the text, cut to fit, then `padding`.
void storeText(std::span<std::uint8_t> field, std::string_view text, char padding = '\0');

} // namespace Common
