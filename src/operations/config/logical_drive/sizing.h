#pragma once

// How large a new logical drive can be, and how its size is stated to the controller. Sizes are in blocks.

#include "operations/config/logical_drive/raid_layout.h"
#include "schema/visitors.h"

namespace Operations {

inline constexpr std::uint8_t kDefaultSectorsPerTrack = 32;
inline constexpr std::uint8_t kLargeSectorsPerTrack = 63;

/// The strip of a cache volume without parity, by which the room of every cache volume is reckoned.
inline constexpr std::uint16_t kCacheStripeSize = 128;

/// What the room for a logical drive depends on, beside its array and RAID level.
struct Geometry {
    std::uint16_t stripeSize = 0;
    std::uint8_t sectorsPerTrack = 0;
    bool isCache = false;
};

/// In bytes; 512 when the array does not say.
std::uint16_t blockSizeOf(const Schema::Array& array);

std::uint64_t minLogicalDriveBlocks(std::uint8_t sectorsPerTrack);

/// What the free space of the array gives. 0 for a layout that is not valid, or without a stripe size.
std::uint64_t maxLogicalDriveBlocks(const Schema::Array& array, const RaidLayout& layout, const Geometry& geometry);

/// The same on `controller`, which the array need not belong to yet.
std::uint64_t maxLogicalDriveBlocks(const Schema::Array& array, const Schema::ArrayController* controller,
                                    const RaidLayout& layout, const Geometry& geometry);

/// States the size in whole cylinders while they can be counted in 16 bits, and else in blocks. The sectors must not
/// be 0.
void applyVolumeSize(LOGICAL_DRIVE_CONFIG& config, std::uint64_t blocks, std::uint8_t sectorsPerTrack);

/// Raises `offset` to the array's alignment, and says whether a volume that begins there lies within the free space.
bool fitsNextVolume(const Schema::Array& array, std::uint64_t& offset, std::uint64_t blocksPerDrive);

/// How many volumes of the smallest size fit into `room`, when each begins at the array's alignment.
std::uint64_t smallestVolumesThatFit(const Schema::Array& array, std::uint64_t room, std::uint8_t sectorsPerTrack);

} // namespace Operations
