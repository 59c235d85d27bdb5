#pragma once

#include "commands/drive_maps/drive_map.h"
#include "schema/visitors.h"

#include <memory>
#include <string>

namespace Operations {

/// How a logical drive lies on its physical drives. Sizes and offsets are in blocks.
struct LogicalDriveLayout {
    std::string raidLevel;
    std::uint8_t parityGroupCount = 0;
    std::uint8_t faultToleranceDrives = 0;
    std::string parityShift;        ///< Empty leaves the controller's setting alone.
    std::string parityDistribution; ///< Likewise.
    PhysicalDriveMap driveMap;
    std::uint16_t blockSize = 0;
    std::uint16_t stripeSize = 0;
    std::uint64_t useableBlocks = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    std::uint64_t alignment = 0; ///< In bytes.
    bool accelerator = false;    ///< I/O bypasses the controller's cache.

    bool operator==(const LogicalDriveLayout&) const = default;

    std::uint64_t end() const { return dataOffset + blocksPerDrive; }
    std::uint16_t driveCount() const { return static_cast<std::uint16_t>(driveMap.count()); }
    bool isMirror() const;
    bool isTripleMirror() const;
    bool hasParityGroups() const;

    /// How many drives' worth of room holds data, or 0. The name of a mirror need not suit its size: RAID 1 on four
    /// drives has two.
    std::uint16_t dataDriveCount() const;

    // Each brings one member in line with the others.
    void deriveBlocksPerDrive();
    void deriveFaultToleranceDrives();
};

/// A logical drive with the layout that it has, and the one that it is to get.
class VirtualLogicalDrive {
public:
    /// Its drive maps start empty: they are those of an array, which `setTargetDrives` supplies.
    explicit VirtualLogicalDrive(const Schema::LogicalDrive& drive);

    std::uint16_t number() const { return m_number; }
    const LogicalDriveLayout& current() const { return m_current; }
    const LogicalDriveLayout& planned() const { return m_planned; }

    /// Adds the drives to both layouts. `physicalDriveCount` is that of the whole controller.
    VirtualLogicalDrive& setTargetDrives(const DriveMap& drives, std::uint16_t physicalDriveCount);

    /// Whether the controller has to be told.
    bool isChanged() const { return m_drivesReassigned || m_planned != m_current; }

    /// Whether the controller can get from the current layout to the planned one. Why not goes to the debug log.
    bool validate() const;

private:
    friend class VirtualArray;
    friend class LayoutWriter;

    /// Raises the offset to `alignment` or to the drive's current one, whichever is larger, and plans that one.
    std::uint64_t alignOffset(std::uint64_t offset, std::uint64_t alignment, std::uint16_t blockSize);

    bool overlapsOldExtent() const;
    bool isValidOffsetChange() const;
    bool fitsTransformationCache() const;
    const char* findFault() const;

    std::shared_ptr<const Core::Device> m_device;
    std::uint16_t m_number;
    std::uint8_t m_sectorsPerTrack;
    std::uint16_t m_physicalDriveCount = 0;
    bool m_drivesReassigned = false;
    LogicalDriveLayout m_current;
    LogicalDriveLayout m_planned;
};

} // namespace Operations
