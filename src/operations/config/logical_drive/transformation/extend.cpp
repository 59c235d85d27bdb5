#include "operations/config/logical_drive/transformation/extend.h"

#include "common/capacity.h"
#include "core/device_queries.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/logical_drive/sizing.h"
#include "operations/config/logical_drive/transformation/condition.h"
#include "operations/registry/filters.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

/// What the drive's own room and the free space of its array give together; nothing unless that is more than it has.
std::optional<std::uint64_t> largestSize(const LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    if (!controller || !array->HasAttribute(ATTR_NAME_FREE_BLOCKS) || !drive.HasAttribute(ATTR_NAME_USEABLE_BLOCKS))
        return std::nullopt;

    LogicalDriveLayout layout = VirtualLogicalDrive(drive).current();
    layout.driveMap |= array->GetDataDriveMap();
    const std::uint64_t largest = LogicalDrive::ComputeLogicalDriveSectors({
        .freeBlocks = array->GetNumber(ATTR_NAME_FREE_BLOCKS) + drive.GetNumber(ATTR_NAME_TOTAL_BLOCKS),
        .driveCount = layout.driveCount(),
        .dataDriveCount = layout.dataDriveCount(),
        .stripeSize = LogicalDrive::GetMaxParityStripeSize(drive),
        .sectorsPerTrack = drive.GetNumber<std::uint8_t>(ATTR_NAME_SECTORS),
        .largeLogicalDrivesSupported = controller->IsLargeLogicalDriveSupported(),
    });
    return largest > layout.useableBlocks ? std::optional(largest) : std::nullopt;
}

} // namespace

Core::FilterReturn WriteExtendLogicalDrive::availability(LogicalDrive& drive) const
{
    Core::FilterReturn result = checkCanTransform(drive);
    if (!result)
        return result;

    Schema::Array& array = *Core::ancestor<Schema::Array>(drive);
    const bool hasRoom =
        FilterCreateLogicalDrive({.skipLogicalDriveCountCheck = true}).Apply(array) && largestSize(drive);
    return result.require(FilterArrayTransformationCapable(), array)
        .require(checkArrayCondition(array, drive))
        .require(FilterArrayLDTransformStatus(), array)
        .require(hasRoom, ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE);
}

void WriteExtendLogicalDrive::describeArguments(LogicalDrive& drive, Core::Capability& root)
{
    const std::optional<std::uint64_t> largest = largestSize(drive);
    if (!largest)
        return;

    Core::Capability& sizes = root.addRange(ATTR_NAME_USEABLE_BLOCKS, Core::InstanceType::Block,
                                            drive.GetNumber(ATTR_NAME_USEABLE_BLOCKS), *largest);
    sizes.addInstance(drive.GetValueFor(ATTR_NAME_USEABLE_BLOCKS), Core::kCurrent);
    sizes.addInstance(std::to_string(*largest), Core::kDefault);
}

Core::OperationReturn WriteExtendLogicalDrive::visit(LogicalDrive& drive)
{
    if (!hasArgument(ATTR_NAME_USEABLE_BLOCKS))
        return Core::missingArgument(ATTR_NAME_USEABLE_BLOCKS);
    auto blocks = getArgumentNumber<std::uint64_t>(ATTR_NAME_USEABLE_BLOCKS);
    if (blocks < minLogicalDriveBlocks(drive.GetNumber<std::uint8_t>(ATTR_NAME_SECTORS)))
        return Core::invalidArgument(ATTR_NAME_USEABLE_BLOCKS);

    const auto array = Core::ancestor<Schema::Array>(drive);
    if (!array)
        return Core::failure();

    // A caller that counts in mebibytes has no other way to ask for all of it.
    if (const auto largest = largestSize(drive);
        largest && blocks / kBlocksPerMebibyte == *largest / kBlocksPerMebibyte)
        blocks = *largest;

    // A smaller size cuts off what lies at the end, which a file system that the host has mounted may still hold.
    if (blocks < drive.GetNumber(ATTR_NAME_USEABLE_BLOCKS)) {
        if (auto refusal = refuseWhileInUse({std::static_pointer_cast<LogicalDrive>(drive.shared_from_this())}))
            return *refusal;
    }

    const auto plan = VirtualArrayFactory::getVirtualArray(*array);
    plan->extendLogicalDrive(drive.GetDriveNumber(), blocks);
    Core::OperationReturn result = plan->commit();
    Schema::rescanBusAfterWrite(*array);
    return result;
}

} // namespace Operations
