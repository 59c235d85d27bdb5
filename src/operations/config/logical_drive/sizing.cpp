#include "operations/config/logical_drive/sizing.h"

#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/logical_drive_flags.h"
#include "common/capacity.h"
#include "common/multiples.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <algorithm>
#include <bit>

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

// wOS tells the controller which geometry the host expects.
constexpr std::uint16_t kHostWith32Sectors = 0xFD00;
constexpr std::uint16_t kHostWithOtherSectors = 0xFE00;

constexpr std::uint64_t blocksInCylinder(std::uint8_t sectorsPerTrack)
{
    return std::uint64_t{LogicalDrive::MAX_HEADS} * sectorsPerTrack;
}

/// Whether a size is stated in blocks, as it is past the cylinders that 16 bits count.
bool isStatedInBlocks(std::uint64_t cylinders)
{
    return cylinders > LogicalDrive::MAX_CYLINDERS;
}

/// The whole blocks of `blockSize` bytes that a size in 512-byte blocks holds, as the controller keeps them.
std::uint64_t inWholeBlocks(std::uint64_t blocks, std::uint16_t blockSize)
{
    const std::uint64_t sectorsPerBlock = std::max<std::uint64_t>(blockSize / kBytesPerBlock, 1);
    return blocks - blocks % sectorsPerBlock;
}

} // namespace

std::uint16_t blockSizeOf(const Schema::Array& array)
{
    const auto blockSize = array.GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE);
    return blockSize != 0 ? blockSize : kDefaultBlockSize;
}

std::uint64_t minLogicalDriveBlocks(std::uint8_t sectorsPerTrack)
{
    return sectorsPerTrack == kLargeSectorsPerTrack ? 2 * blocksInCylinder(kLargeSectorsPerTrack)
                                                    : 4 * blocksInCylinder(kDefaultSectorsPerTrack);
}

std::uint64_t leastLogicalDriveBlocksMade(std::uint8_t sectorsPerTrack, std::uint16_t blockSize)
{
    return inWholeBlocks(minLogicalDriveBlocks(sectorsPerTrack), blockSize);
}

std::uint64_t maxLogicalDriveBlocks(const Schema::Array& array, const RaidLayout& layout, const Geometry& geometry)
{
    return maxLogicalDriveBlocks(array, Core::ancestor<Schema::ArrayController>(array).get(), layout, geometry);
}

std::uint64_t maxLogicalDriveBlocks(const Schema::Array& array, const Schema::ArrayController* controller,
                                    const RaidLayout& layout, const Geometry& geometry)
{
    return maxLogicalDriveBlocksIn(array.GetNumber(ATTR_NAME_FREE_BLOCKS), controller, layout, geometry);
}

std::uint64_t maxLogicalDriveBlocksIn(std::uint64_t freeBlocks, const Schema::ArrayController* controller,
                                      const RaidLayout& layout, const Geometry& geometry)
{
    if (!layout.isValid())
        return 0;

    return LogicalDrive::ComputeLogicalDriveSectors({
        .freeBlocks = freeBlocks,
        .driveCount = layout.driveCount,
        .dataDriveCount = layout.dataDriveCount(),
        .stripeSize = geometry.stripeSize,
        .sectorsPerTrack = geometry.sectorsPerTrack,
        .largeLogicalDrivesSupported = controller && controller->IsLargeLogicalDriveSupported(),
        .isCache = geometry.isCache,
    });
}

std::optional<std::uint64_t> largestOfferedWhereItStands(const LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    const auto controller = array ? Core::ancestor<Schema::ArrayController>(*array) : nullptr;
    if (!controller || !drive.HasAttribute(ATTR_NAME_DATA_OFFSET) || !drive.HasAttribute(ATTR_NAME_RAID))
        return std::nullopt;
    // An array whose drives could not all be identified has no size of drive.
    const std::uint64_t blocksPerDrive = netBlocksPerDrive(*array);
    const std::uint64_t offset = drive.GetNumber(ATTR_NAME_DATA_OFFSET);
    if (blocksPerDrive <= offset)
        return std::nullopt;

    const auto driveCount =
        static_cast<std::uint16_t>(array->GetLogicalDriveDataDriveMap(drive.GetDriveNumber()).count());
    const RaidLayout layout{.level = drive.GetValueFor(ATTR_NAME_RAID),
                            .driveCount = driveCount,
                            .parityGroups = drive.GetNumber<std::uint8_t>(ATTR_NAME_PARITY_GROUP_COUNT)};
    const auto sectors = drive.GetNumber<std::uint8_t>(ATTR_NAME_SECTORS);
    // The room is reckoned as a creation reckons it, with the largest stripe.
    const std::uint64_t largest = maxLogicalDriveBlocksIn(
        (blocksPerDrive - offset) * driveCount, controller.get(), layout,
        {.stripeSize = LogicalDrive::GetMaxParityStripeSize(*controller), .sectorsPerTrack = sectors});
    if (largest < minLogicalDriveBlocks(sectors))
        return std::nullopt;
    return largest;
}

void applyVolumeSize(LOGICAL_DRIVE_CONFIG& config, std::uint64_t blocks, std::uint8_t sectorsPerTrack)
{
    std::uint64_t cylinders = blocks / blocksInCylinder(sectorsPerTrack);
    if (isStatedInBlocks(cylinders)) {
        cylinders = LogicalDrive::MAX_CYLINDERS;
        config.bLogicalDriveProperty |= LogicalDriveFlag::kSizeInBlocks;
        config.qwBigBlocksInLogicalDrive = blocks;
    }

    config.wOS = sectorsPerTrack == kDefaultSectorsPerTrack ? kHostWith32Sectors : kHostWithOtherSectors;
    LogicalDrive::FillDriveParameterTable(config.logicalDriveParamTable, LogicalDrive::MAX_HEADS, sectorsPerTrack,
                                          static_cast<std::uint16_t>(cylinders));
}

std::uint64_t statedVolumeBlocks(std::uint64_t blocks, std::uint8_t sectorsPerTrack)
{
    const std::uint64_t cylinders = blocks / blocksInCylinder(sectorsPerTrack);
    return isStatedInBlocks(cylinders) ? blocks : cylinders * blocksInCylinder(sectorsPerTrack);
}

std::uint64_t madeVolumeBlocks(std::uint64_t blocks, std::uint8_t sectorsPerTrack, std::uint16_t blockSize)
{
    return inWholeBlocks(statedVolumeBlocks(blocks, sectorsPerTrack), blockSize);
}

std::uint8_t alignmentExponentAt(const Schema::Array& array, std::uint64_t offset)
{
    const std::uint32_t alignment = array.GetNumber<std::uint32_t>(ATTR_NAME_ALIGNMENT_SIZE) / blockSizeOf(array);
    return offset != 0 && alignment != 0 ? static_cast<std::uint8_t>(std::bit_width(alignment) - 1) : 0;
}

std::optional<std::vector<VolumeExtent>> placeVolumes(const Schema::Array& array, const VolumePlan& plan)
{
    const std::uint64_t blocksPerDrive = LogicalDrive::ComputeBlocksPerDrive(
        madeVolumeBlocks(plan.blocksPerVolume, plan.sectorsPerTrack, blockSizeOf(array)), plan.stripeSize,
        plan.layout.dataDriveCount());
    std::uint64_t offset = array.GetNumber(ATTR_NAME_NEXT_DATA_OFFSET);
    // Each later volume keeps the configuration of the first, its alignment included.
    const std::uint8_t alignmentExponent = alignmentExponentAt(array, offset);

    std::vector<VolumeExtent> volumes;
    for (std::uint16_t volume = 0; volume < plan.volumeCount; ++volume) {
        if (volume != 0) {
            offset = volumes.back().offset + blocksPerDrive;
            if (!fitsNextVolume(array, offset, blocksPerDrive))
                return std::nullopt;
        }
        volumes.push_back({.offset = offset, .blocksPerDrive = blocksPerDrive, .alignmentExponent = alignmentExponent});
    }
    return volumes;
}

bool fitsNextVolume(const Schema::Array& array, std::uint64_t& offset, std::uint64_t blocksPerDrive)
{
    offset = raisedToMultiple(offset, array.GetNumber<std::uint32_t>(ATTR_NAME_ALIGNMENT_SIZE) / kBytesPerBlock);

    const std::uint64_t takenPerDrive = offset - array.GetNumber(ATTR_NAME_NEXT_DATA_OFFSET) + blocksPerDrive;
    return array.GetNumber(ATTR_NAME_FREE_BLOCKS) >= takenPerDrive * array.GetDataDriveMap().count();
}

std::uint64_t smallestVolumesThatFit(const Schema::Array& array, std::uint64_t room, std::uint8_t sectorsPerTrack)
{
    const std::uint64_t smallest = minLogicalDriveBlocks(sectorsPerTrack);
    if (room < smallest)
        return 0;

    // The last one needs no padding.
    const std::uint64_t alignment = array.GetNumber(ATTR_NAME_ALIGNMENT_SIZE) / blockSizeOf(array);
    return (room - smallest) / raisedToMultiple(smallest, alignment) + 1;
}

} // namespace Operations
