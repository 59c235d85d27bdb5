#include "commands/vendor/sob_command.h"

namespace {

constexpr std::uint8_t kSobMode = 0x05;

constexpr std::size_t kWordSize = 4;
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kMarkerOffset = 4;
constexpr std::size_t kSizeOffset = 8;
constexpr std::uint32_t kBigEndianMarker = 0xA5A55A5A;

/// From this version on, only the head of the block consists of words.
constexpr std::uint32_t kFirstMixedVersion = 2;
constexpr std::size_t kHeadSize = 1024;

constexpr std::size_t kMinSize = kSizeOffset + kWordSize;
constexpr std::size_t kMaxSize = 0xFFFFFF;
constexpr int kMaxReads = 8;

void convertToLittleEndian(Common::Bytes& block)
{
    const Common::ByteView view(block);
    if (view.be32(kMarkerOffset) != kBigEndianMarker)
        return;

    const std::size_t end = view.be32(kVersionOffset) < kFirstMixedVersion ? block.size() : kHeadSize;
    for (std::size_t at = 0; at < end; at += kWordSize)
        reverseField(block, at, kWordSize);
}

} // namespace

bool ReadSOB::send(SCSIDevice& device)
{
    if (readUntilSizeHolds(device))
        return true;
    m_block.clear();
    return abandon();
}

bool ReadSOB::readUntilSizeHolds(SCSIDevice& device)
{
    if (!read(device, kHeadSize))
        return false;

    for (int reads = 1; reads < kMaxReads; ++reads) {
        const std::size_t size = getBlock().le32(kSizeOffset);
        if (size < kMinSize || size > kMaxSize || !read(device, size))
            return false;
        if (getBlock().le32(kSizeOffset) == size)
            return true;
    }
    return false;
}

bool ReadSOB::read(SCSIDevice& device, std::size_t size)
{
    m_block.assign(size, 0);
    if (!transfer(device, bufferCdb(ScsiOpcode::kReadBuffer, kSobMode, 0, 0, size), Direction::In, m_block))
        return false;
    convertToLittleEndian(m_block);
    return true;
}
