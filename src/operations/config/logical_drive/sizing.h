#pragma once

// How large a new logical drive can be, and how its size is stated to the controller. Sizes are in blocks.

#include "operations/config/logical_drive/raid_layout.h"
#include "operations/info/array/extent_layout.h"
#include "schema/visitors.h"

#include <optional>
#include <vector>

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

/// The least size as a creation leaves it on drives of `blockSize` bytes: the controller keeps whole blocks of them,
/// and the least size with 63 sectors is none of 4 KiB.
std::uint64_t leastLogicalDriveBlocksMade(std::uint8_t sectorsPerTrack, std::uint16_t blockSize);

/// What the free space of the array gives. 0 for a layout that is not valid, or without a stripe size.
std::uint64_t maxLogicalDriveBlocks(const Schema::Array& array, const RaidLayout& layout, const Geometry& geometry);

/// The same on `controller`, which the array need not belong to yet.
std::uint64_t maxLogicalDriveBlocks(const Schema::Array& array, const Schema::ArrayController* controller,
                                    const RaidLayout& layout, const Geometry& geometry);

/// The same for `freeBlocks` of all the layout's drives together, as the array's free space would be.
std::uint64_t maxLogicalDriveBlocksIn(std::uint64_t freeBlocks, const Schema::ArrayController* controller,
                                      const RaidLayout& layout, const Geometry& geometry);

/// The largest that a creation of the logical drive's layout offers where it begins, with the drives of its array free
/// from there to their end, as a twin has them once the logical drives before it are made. Other software may lay out
/// one larger. None where a read that it depends on did not answer, or where no creation is offered there.
std::optional<std::uint64_t> largestOfferedWhereItStands(const Schema::LogicalDrive& drive);

/// States the size in whole cylinders while they can be counted in 16 bits, and else in blocks. The sectors must not
/// be 0.
void applyVolumeSize(LOGICAL_DRIVE_CONFIG& config, std::uint64_t blocks, std::uint8_t sectorsPerTrack);

/// The size that applyVolumeSize states: whole cylinders while they can be counted in 16 bits, and else every block.
std::uint64_t statedVolumeBlocks(std::uint64_t blocks, std::uint8_t sectorsPerTrack);

/// The size that the controller makes of a volume whose size applyVolumeSize states, on drives of `blockSize` bytes:
/// the whole blocks of them that the stated size holds. Where the volume lies, and what a reading shows of it, follow
/// from this.
std::uint64_t madeVolumeBlocks(std::uint64_t blocks, std::uint8_t sectorsPerTrack, std::uint16_t blockSize);

/// The alignment that the configuration of a new volume at `offset` on the array states, as the base-2 logarithm of
/// the array's alignment in blocks; none for a volume at the start of the drives.
std::uint8_t alignmentExponentAt(const Schema::Array& array, std::uint64_t offset);

/// The volumes of one creation of data logical drives, as its checks have settled them.
struct VolumePlan {
    RaidLayout layout;
    std::uint16_t stripeSize = 0;
    std::uint8_t sectorsPerTrack = kDefaultSectorsPerTrack;
    std::uint64_t blocksPerVolume = 0;
    std::uint16_t volumeCount = 1;
};

/// Where the volumes of a creation on the array will lie once they are made: the first at the array's next data
/// offset, each later one behind the one before it, as the creation places them. The room that a volume takes on each
/// drive is what the controller reports when the configuration is read back, and a controller may round it up; this
/// counts the least that it can be, the share of the first data drive of the strips that hold the stated size, so
/// that what does not fit here fits on no controller. Nothing where the creation would stop before the last volume.
std::optional<std::vector<VolumeExtent>> placeVolumes(const Schema::Array& array, const VolumePlan& plan);

/// Raises `offset` to the array's alignment, and says whether a volume that begins there lies within the free space.
bool fitsNextVolume(const Schema::Array& array, std::uint64_t& offset, std::uint64_t blocksPerDrive);

/// How many volumes of the smallest size fit into `room`, when each begins at the array's alignment.
std::uint64_t smallestVolumesThatFit(const Schema::Array& array, std::uint64_t room, std::uint8_t sectorsPerTrack);

} // namespace Operations
