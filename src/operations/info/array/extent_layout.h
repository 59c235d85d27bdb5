#pragma once

#include <cstdint>
#include <map>

namespace Operations {

/// Where one logical drive lies on each data drive of its array, in blocks, and the alignment that its configuration
/// states (the base-2 logarithm of a count of blocks).
struct VolumeExtent {
    std::uint64_t offset = 0;
    std::uint64_t blocksPerDrive = 0;
    std::uint8_t alignmentExponent = 0;
};

/// Where the logical drives of an array lie on each of its data drives. Positions and sizes are in blocks of one drive,
/// alignments in bytes. An alignment below one block counts as one block.
class ExtentLayout {
public:
    /// A block size of 0 stands for 512.
    ExtentLayout(std::uint16_t blockSize, std::uint64_t arrayAlignment);

    /// `alignmentExponent` is the configuration's. Of two logical drives at one offset, the later counts.
    void add(std::uint16_t driveNumber, std::uint64_t offset, std::uint64_t blocks, std::uint8_t alignmentExponent);

    /// Room that is skipped only to align a logical drive is no gap.
    bool hasGaps() const;

    /// Whether a logical drive is off the array's alignment.
    bool hasUnalignedDrives() const { return m_unaligned; }

    /// The largest physical block, in bytes, on which all logical drives start; 0 when they set no limit.
    std::uint64_t maxAlignedBlockSize() const { return m_maxAlignedBlockSize; }

    /// The number of the logical drive with the highest offset.
    std::uint16_t lastDrive() const;

    /// The first aligned block behind that drive.
    std::uint64_t nextDataOffset() const;

    /// Where the free space begins if every logical drive is given the alignment that it ought to have.
    std::uint64_t firstFreeBlock() const;

private:
    struct LogicalDriveInfo {
        std::uint16_t driveNumber;
        std::uint64_t blocksPerDrive;
        std::uint64_t alignment;
    };

    std::uint64_t inBlocks(std::uint64_t alignment) const;
    std::uint64_t alignUp(std::uint64_t offset, std::uint64_t alignment) const;
    void limitAlignedBlockSize(std::uint64_t offset);

    std::uint64_t m_blockSize;
    std::uint64_t m_arrayAlignment;
    std::map<std::uint64_t, LogicalDriveInfo> m_extents; ///< By offset.
    std::uint64_t m_maxAlignedBlockSize = 0;
    bool m_unaligned = false;
};

} // namespace Operations
