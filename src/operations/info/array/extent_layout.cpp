#include "operations/info/array/extent_layout.h"

#include "commands/payloads/logical_drive_flags.h"
#include "common/capacity.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace Operations {
namespace {

/// An offset with more trailing zero bits than this is aligned for any drive.
constexpr int kHighestLimitingBit = 20;

} // namespace

ExtentLayout::ExtentLayout(std::uint16_t blockSize, std::uint64_t arrayAlignment)
    : m_blockSize(blockSize != 0 ? blockSize : kDefaultBlockSize),
      m_arrayAlignment(std::max(arrayAlignment, m_blockSize))
{}

void ExtentLayout::add(std::uint16_t driveNumber, std::uint64_t offset, std::uint64_t blocks,
                       std::uint8_t alignmentExponent)
{
    const unsigned shift = (alignmentExponent + kAlignmentUnitShift) % std::numeric_limits<std::uint64_t>::digits;
    std::uint64_t alignment = std::uint64_t{1} << shift;
    if (offset % inBlocks(alignment) != 0)
        alignment = m_blockSize;

    if (alignment < m_arrayAlignment && offset % inBlocks(m_arrayAlignment) != 0)
        m_unaligned = true;
    limitAlignedBlockSize(offset);
    m_extents.insert_or_assign(offset, LogicalDriveInfo{driveNumber, blocks, alignment});
}

bool ExtentLayout::hasGaps() const
{
    std::uint64_t expected = 0;
    for (const auto& [offset, extent] : m_extents) {
        // An overlap wraps around, and so counts as a gap.
        if (offset - expected >= inBlocks(extent.alignment))
            return true;
        expected = offset + extent.blocksPerDrive;
    }
    return false;
}

std::uint16_t ExtentLayout::lastDrive() const
{
    return m_extents.empty() ? 0 : m_extents.rbegin()->second.driveNumber;
}

std::uint64_t ExtentLayout::nextDataOffset() const
{
    if (m_extents.empty())
        return 0;
    const auto& [offset, extent] = *m_extents.rbegin();
    return alignUp(offset + extent.blocksPerDrive, m_arrayAlignment);
}

std::uint64_t ExtentLayout::firstFreeBlock() const
{
    if (m_extents.empty() || hasGaps())
        return nextDataOffset();

    std::uint64_t end = m_extents.begin()->first;
    for (const auto& [offset, extent] : m_extents) {
        const bool stricterThanArray = extent.alignment % m_arrayAlignment == 0;
        end = alignUp(end, stricterThanArray ? extent.alignment : m_arrayAlignment) + extent.blocksPerDrive;
    }
    return alignUp(end, m_arrayAlignment);
}

std::uint64_t ExtentLayout::inBlocks(std::uint64_t alignment) const
{
    return std::max<std::uint64_t>(alignment / m_blockSize, 1);
}

std::uint64_t ExtentLayout::alignUp(std::uint64_t offset, std::uint64_t alignment) const
{
    const std::uint64_t step = inBlocks(alignment);
    const std::uint64_t excess = offset % step;
    return excess == 0 ? offset : offset + (step - excess);
}

void ExtentLayout::limitAlignedBlockSize(std::uint64_t offset)
{
    const int lowestBit = std::countr_zero(offset);
    if (lowestBit > kHighestLimitingBit)
        return;
    const std::uint64_t size = m_blockSize << lowestBit;
    m_maxAlignedBlockSize = m_maxAlignedBlockSize == 0 ? size : std::min(m_maxAlignedBlockSize, size);
}

} // namespace Operations
