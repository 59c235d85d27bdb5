#pragma once

#include "core/operation_return.h"
#include "operations/config/array/plan/virtual_logical_drive.h"

#include <optional>
#include <span>
#include <vector>

namespace Operations {

enum class CommitMode {
    Transform,

    /// For an array with failed drives, whose size is unknown: the logical drives are not tested for fit, and those
    /// that have failed are set up afresh.
    Heal,
};

/// A copy of an array, as the tree shows it, on which a change is planned and then committed.
///
/// Planning never fails and sends nothing; a plan that makes no sense is refused by `validate`. A number that is no
/// logical drive of the array changes nothing but the offsets. Offsets are in blocks, alignments in bytes.
class VirtualArray {
public:
    explicit VirtualArray(Schema::Array& array);

    /// By ascending offset.
    const std::vector<VirtualLogicalDrive>& logicalDrives() const { return m_logicalDrives; }

    /// What each drive offers to logical drives.
    std::uint64_t usableBlocksPerDrive() const { return m_usableBlocksPerDrive; }

    /// What each drive must offer to hold the logical drives, one behind the other, at that alignment.
    std::uint64_t requiredBlocksPerDrive(std::uint64_t alignment) const;

    // Moving logical drives along their drives

    void alignLogicalDrives();

    /// Closes the gaps. The drives that move take the array's alignment, if there is room for that.
    void compactLogicalDrives();

    // Changing logical drives

    /// Forgets the drive, which the commit does not delete, and closes its gap.
    void deleteLogicalDrive(std::uint16_t number);

    /// Brings a drive of another array here, behind the others. Its blocks per drive stay, so the two arrays must have
    /// the same number of drives.
    void addLogicalDrive(VirtualLogicalDrive drive, bool align);

    /// The size is cut to whole cylinders, but falls below the present one only if that is what was asked for.
    void extendLogicalDrive(std::uint16_t number, std::uint64_t useableBlocks);
    void migrateLogicalDrive(std::uint16_t number, std::string_view raidLevel, std::uint8_t parityGroupCount,
                             std::uint16_t stripeSize, std::string_view parityShift = {},
                             std::string_view parityDistribution = {});

    // Changing physical drives

    /// Exchanges drives one for one: offsets and sizes stay.
    void setDriveMaps(const DriveMap& dataDrives, const DriveMap& spareDrives);

    /// RAID 50 and 60 get larger groups, or with `addParityGroups` more of them. A mirror that ends up on an odd number
    /// of drives becomes RAID 6 or RAID 5.
    void addDrives(const DriveMap& drives, bool addParityGroups, std::uint32_t alignment);
    void removeDrives(const DriveMap& drives, bool removeParityGroups, std::uint32_t alignment);

    // Carrying the plan out (commit.cpp)

    /// Why not goes to the debug log.
    bool validate(CommitMode mode = CommitMode::Transform) const;

    /// Writes the changed logical drives, each only when its new place is free, and stops at the first failure; those
    /// written before stay. A plan that is not valid is a bare failure, and sends nothing. Afterwards this object is
    /// spent, and the tree is stale until it is reenumerated.
    Core::OperationReturn commit(CommitMode mode = CommitMode::Transform);

private:
    using DriveSpan = std::span<VirtualLogicalDrive>;

    /// From the drive with that number to the last; empty if there is none.
    DriveSpan drivesFrom(std::uint16_t number);

    /// Places the drives one behind the other, and returns the end of the last.
    std::uint64_t layOut(DriveSpan drives, std::uint64_t start, std::uint64_t alignment) const;
    void makeRoomFor(DriveSpan resizedAndLater);
    void convertOddMirror(LogicalDriveLayout& layout) const;

    bool isPlaceFree(std::size_t index) const;

    /// Nothing when the drives stand in each other's way.
    std::optional<std::vector<VirtualLogicalDrive>> getChangeSequence();

    std::shared_ptr<Schema::Array> m_array;
    PhysicalDriveMap m_dataDrives;
    PhysicalDriveMap m_spareDrives;
    std::uint16_t m_blockSize;
    std::uint32_t m_alignment;
    std::uint64_t m_usableBlocksPerDrive;
    bool m_accelerated;
    bool m_plannedAccelerated;
    std::vector<VirtualLogicalDrive> m_logicalDrives;
};

/// Keeps at most one plan for each array.
class VirtualArrayFactory {
public:
    /// The plan that somebody holds for this device, or else a new one. A plan is released with its last holder, so no
    /// later operation can come upon a stale one.
    static std::shared_ptr<VirtualArray> getVirtualArray(Schema::Array& array);

private:
    static void releaseVirtualArray(const Schema::Array* array);
};

} // namespace Operations
