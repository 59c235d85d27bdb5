#include "operations/config/logical_drive/creation/request.h"

#include "core/device_operation.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/array.h"

namespace Operations {

using namespace Interface::Vocabulary;

CreationRequest::CreationRequest(const Core::DeviceOperation& operation, const Schema::Array& array,
                                 VolumeKind volumeKind)
    : kind(volumeKind), layout{.level = operation.getArgumentValue(ATTR_NAME_RAID),
                               .driveCount = static_cast<std::uint16_t>(array.GetDataDriveMap().count()),
                               .parityGroups =
                                   operation.getArgumentNumber<std::uint8_t>(ATTR_NAME_PARITY_GROUP_COUNT, 1)},
      stripeSize(operation.getArgumentNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE)),
      sectorsPerTrack(operation.getArgumentNumber(ATTR_NAME_SECTORS, kDefaultSectorsPerTrack)),
      volumeCount(operation.getArgumentNumber<std::uint16_t>(ATTR_NAME_VOLUMES_TO_CREATE, 1)),
      blocksPerVolume(blocksOfEachVolume(
          operation.getArgumentNumber(ATTR_NAME_USEABLE_BLOCKS), volumeCount,
          operation.isArgument(ATTR_NAME_USEABLE_BLOCKS_MODIFIER, ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME)))
{
    for (const Core::DeviceOperation::Argument& argument : operation.arguments())
        arguments.SetAttribute(argument.name, operation.getArgumentValue(argument.name));
}

CreationRequest::~CreationRequest()
{
    arguments.WipeAttribute(ATTR_NAME_ENCRYPTION_PASSWORD);
}

std::uint64_t CreationRequest::blocksOfEachVolume(std::uint64_t blocks, std::uint16_t volumeCount, bool isPerVolume)
{
    return volumeCount != 0 && !isPerVolume ? blocks / volumeCount : blocks;
}

Core::OperationReturn CreationRequest::checkLayout() const
{
    if (!layout.isValid())
        return Core::invalidArgument(layout.hasParityGroups() ? ATTR_NAME_PARITY_GROUP_COUNT : ATTR_NAME_RAID);
    if (stripeSize == 0 && !isCache())
        return Core::invalidArgument(ATTR_NAME_STRIPE_SIZE);
    if (sectorsPerTrack == 0)
        return Core::invalidArgument(ATTR_NAME_SECTORS);
    return Core::success();
}

Core::OperationReturn CreationRequest::checkVolumeCount(const Core::Device& controller,
                                                        std::uint16_t existingLogicalDrives, std::uint16_t volumeCount)
{
    const auto mostVolumes = controller.GetNumber<std::uint16_t>(ATTR_NAME_MAX_LOGICAL_VOLUMES, kFixedLogicalDrives);
    if (volumeCount == 0)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL);
    if (existingLogicalDrives + volumeCount > mostVolumes)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG);
    return Core::success();
}

Core::OperationReturn CreationRequest::checkSize(const Schema::Array& array, const Core::Device& controller,
                                                 std::uint16_t existingLogicalDrives) const
{
    // The room is cut to whole cylinders only for a caller who has named the sectors.
    const Geometry geometry = isCache() ? Geometry{kCacheStripeSize, kDefaultSectorsPerTrack, true}
                                        : Geometry{stripeSize, arguments.GetNumber<std::uint8_t>(ATTR_NAME_SECTORS)};

    if (Core::OperationReturn count = checkVolumeCount(controller, existingLogicalDrives, volumeCount); !count)
        return count;
    if (blocksPerVolume > maxLogicalDriveBlocks(array, layout, geometry) / volumeCount)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG);
    if (blocksPerVolume < minLogicalDriveBlocks(sectorsPerTrack))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL);
    return Core::success();
}

} // namespace Operations
