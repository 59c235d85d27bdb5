#pragma once

// By how many drives an array can grow or shrink. These rules only read the tree.

#include "schema/visitors.h"

#include <cstdint>

namespace Operations {

/// The numbers of drives that a change may name: the multiples of `step`, up to `maximum`.
struct DriveCounts {
    std::uint32_t step = 1;
    std::uint32_t maximum = 0;

    bool allows(std::size_t count) const { return count != 0 && count <= maximum && count % step == 0; }
};

/// One of the two ways to grow: by drives that widen every stripe, or by whole parity groups.
struct Growth {
    bool isPossible = false;
    bool cacheTooSmall = false; ///< Only the transformation cache stands in the way.
    std::uint32_t driveStep = 0;
    std::uint32_t maxDrivesToAdd = 0;
};

struct ExpandLimits {
    Growth singly;
    Growth byParityGroups;
    bool atMaximumDrives = false; ///< There are candidates, but the array is full.
    bool hasParityGroups = false;

    DriveCounts drivesToAdd(bool asParityGroups) const;
};

/// One of the two ways to shrink.
struct Shrinkage {
    bool isPossible = false;
    std::uint32_t driveStep = 1;
    std::uint32_t smallestDriveCount = 0;
};

struct ShrinkLimits {
    Shrinkage singly;
    Shrinkage byParityGroups;
    std::uint16_t dataDriveCount = 0;
    bool hasParityGroups = false;

    DriveCounts drivesToRemove(bool asParityGroups) const;
};

/// All zero when no unassigned drive could join.
ExpandLimits computeExpandLimits(const Schema::Array& array);
ShrinkLimits computeShrinkLimits(const Schema::Array& array);

/// The blocks, copies and parity included, that the array's logical drives would take on `newDriveCount` drives
/// together. With `byParityGroups` the groups keep their size instead of their number. The largest number there is when
/// no drive would be left for data.
std::uint64_t requiredRawBlocks(const Schema::Array& array, std::uint16_t newDriveCount, bool byParityGroups);

} // namespace Operations
