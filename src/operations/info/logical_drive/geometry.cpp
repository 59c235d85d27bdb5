// The sizes of a logical drive and of its stripes.
#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/logical_drive_flags.h"
#include "common/capacity.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "schema/array/array.h"

#include <limits>

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace Operations {
namespace {

struct ParityLevel {
    const char* level;
    unsigned parityStrips; ///< In each group.
    bool grouped;
};

constexpr ParityLevel kParityLevels[] = {
    {ATTR_VALUE_RAID_5, 1, false},
    {ATTR_VALUE_RAID_6, 2, false},
    {ATTR_VALUE_RAID_50, 1, true},
    {ATTR_VALUE_RAID_60, 2, true},
};

std::uint64_t useableBlocks(const LOGICAL_DRIVE_CONFIG& config)
{
    if (config.dwBlocksOnVolume == kSeeExtendedField)
        return config.qwBigBlocksInLogicalDrive;
    return config.dwBlocksOnVolume;
}

/// In bytes: the stated alignment if the offset shows it, and otherwise one block.
std::uint64_t alignmentSize(std::uint8_t exponent, std::uint64_t dataOffset, std::uint16_t blockSize)
{
    const unsigned shift = exponent + kAlignmentUnitShift;
    if (dataOffset == 0 || shift >= std::numeric_limits<std::uint64_t>::digits)
        return blockSize;

    const std::uint64_t stated = std::uint64_t{1} << shift;
    return stated >= blockSize && dataOffset % (stated / blockSize) == 0 ? stated : blockSize;
}

/// The strips of one stripe of one parity group, less its parity. The copies of a mirror all count.
std::uint64_t stripsInFullStripe(std::string_view raid, std::uint64_t driveCount, std::uint64_t parityGroups)
{
    for (const auto& [level, parityStrips, grouped] : kParityLevels) {
        if (raid != level)
            continue;
        const std::uint64_t groups = grouped ? parityGroups : 1;
        const std::uint64_t groupSize = groups != 0 ? driveCount / groups : 0;
        return groupSize > parityStrips ? groupSize - parityStrips : 0;
    }
    return driveCount;
}

std::uint64_t stripsInFullStripe(const LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    if (!array || !drive.HasAttribute(ATTR_NAME_RAID))
        return 0;
    return stripsInFullStripe(drive.GetValueFor(ATTR_NAME_RAID), array->GetDataDriveMap().count(),
                              drive.GetNumber(ATTR_NAME_PARITY_GROUP_COUNT));
}

/// The largest full stripe that the controller can transform; 0 when it does not say.
std::uint64_t transformationLimit(const Core::Device& controller)
{
    return std::min(controller.GetNumber(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE),
                    controller.GetNumber(ATTR_NAME_TRANSFORMATION_CACHE_SIZE));
}

} // namespace

void ReadLogicalDriveInfo::readGeometryAttributes(LogicalDrive& drive, const Configuration& config)
{
    const DRIVE_PARAM_TABLE& table = config->logicalDriveParamTable;
    const Schema::DriveExtent extent = LogicalDrive::GetDataOffsetAndBlocksPerDrive(drive, config);
    const std::uint16_t blockSize = config->wBlockSize != 0 ? config->wBlockSize.value() : kDefaultBlockSize;

    const std::pair<const char*, std::uint64_t> figures[] = {
        {ATTR_NAME_HEADS, table.bMaxHeads},
        {ATTR_NAME_SECTORS, table.bSectorsPerTrack},
        {ATTR_NAME_CYLINDERS, table.wMaxCylinders.value()},
        {ATTR_NAME_TOTAL_BLOCKS, config->wAssignedDrives.value() * extent.blocksPerDrive},
        {ATTR_NAME_BLOCKS_PER_DRIVE, extent.blocksPerDrive},
        {ATTR_NAME_USEABLE_BLOCKS, useableBlocks(*config)},
        {ATTR_NAME_BLOCK_SIZE, blockSize},
        {ATTR_NAME_ALIGNMENT_SIZE, alignmentSize(config->bLogicalDriveAlignment, extent.dataOffset, blockSize)},
    };
    for (const auto& [name, figure] : figures)
        drive.SetAttribute(name, std::to_string(figure));

    if (config->bLogicalDriveProperty & LogicalDriveFlag::kSizeInBlocks)
        drive.SetFlag(ATTR_NAME_IS_BIG_LOGICAL_DRIVE, true);
}

void ReadLogicalDriveInfo::readFullStripeAttributes(LogicalDrive& drive, const Configuration& config)
{
    if (config->bLogicalDriveProperty & LogicalDriveFlag::kCacheVolume) {
        drive.RemoveAttribute(ATTR_NAME_STRIPE_SIZE_FULL_VOLUME);
        return;
    }

    const std::uint64_t fullStripe = drive.GetNumber(ATTR_NAME_STRIPE_SIZE) * stripsInFullStripe(drive);
    drive.SetAttribute(ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, fullStripe);

    drive.RemoveAttribute(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
    if (const Core::DevicePtr controller = findController(drive); controller && transformationLimit(*controller) != 0)
        drive.SetFlag(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, fullStripe > transformationLimit(*controller));
}

bool isStripeTooLargeToTransform(const Core::Device& controller, const StripeShape& shape)
{
    const std::uint64_t limit = transformationLimit(controller);
    return limit != 0 &&
           std::uint64_t{shape.stripeSize} * stripsInFullStripe(shape.raid, shape.driveCount, shape.parityGroups) >
               limit;
}

} // namespace Operations
