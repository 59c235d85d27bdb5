#include "operations/config/array/reshape/move_logical_drive.h"

#include "core/device_queries.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/array.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

void planArrival(VirtualArray& plan, const Schema::Array& target, const Schema::LogicalDrive& drive)
{
    VirtualLogicalDrive arriving(drive);
    arriving.setTargetDrives(target.GetDataDriveMap(),
                             findController(target)->GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_COUNT));
    plan.addLogicalDrive(std::move(arriving), /*align=*/true);
}

/// The drive keeps its stripes and its blocks, so the target must be built like the source.
bool canTakeOver(Schema::Array& target, const Schema::Array& source, const Schema::LogicalDrive& drive)
{
    const bool isSuitable = &target != &source &&
                            target.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_DATA) &&
                            target.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) &&
                            !target.IsAttributeTrue(ATTR_NAME_IS_ARRAY_TRANSFORMING) &&
                            target.GetDataDriveMap().count() == source.GetDataDriveMap().count() &&
                            blockSizeOf(target) == blockSizeOf(source);
    if (!isSuitable)
        return false;

    VirtualArray trial(target);
    planArrival(trial, target, drive);
    return trial.validate();
}

Core::Devices<Schema::Array> targetsFor(const Schema::LogicalDrive& drive)
{
    const auto source = Core::ancestor<Schema::Array>(drive);
    auto arrays = Core::children<Schema::Array>(findController(source));
    std::erase_if(arrays, [&](const auto& array) { return !canTakeOver(*array, *source, drive); });
    return arrays;
}

Core::OperationReturn moveBetween(Schema::Array& source, Schema::Array& target, const Schema::LogicalDrive& drive)
{
    const auto arrival = VirtualArrayFactory::getVirtualArray(target);
    const auto departure = VirtualArrayFactory::getVirtualArray(source);
    planArrival(*arrival, target, drive);
    departure->deleteLogicalDrive(drive.GetDriveNumber());
    if (!departure->validate())
        return Core::failure();

    // The gap may be closed only when the data has left it.
    if (auto arrived = arrival->commit(); !arrived)
        return arrived;
    source.ClearLogicalDriveMapBit(drive.GetDriveNumber());
    if (!source.GetLogicalDriveMap().any())
        source.SetChanged(true);
    return departure->commit();
}

} // namespace

Core::FilterReturn WriteMoveLogicalDrive::availability(Schema::LogicalDrive& drive) const
{
    const auto source = Core::ancestor<Schema::Array>(drive);
    if (!source)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);

    return checkReshaping(*source, [&drive]() -> Core::FilterReturn {
        return Core::available()
            .require(findController(drive)->IsAttributeTrue(ATTR_NAME_MOVE_LUN_SUPPORTED),
                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED)
            .refuseIf(targetsFor(drive).empty(), ATTR_VALUE_UNAVAILABLE_REASON_VALID_TARGET_ARRAY_NOT_AVAILABLE);
    });
}

void WriteMoveLogicalDrive::describeArguments(Schema::LogicalDrive& drive, Core::Capability& root)
{
    Core::Capability& offered = root.addClass(ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device});
    for (const auto& target : targetsFor(drive))
        offered.addInstance(target->GetValueFor(ATTR_NAME_UNIQUE_ID));
}

Core::OperationReturn WriteMoveLogicalDrive::visit(Schema::LogicalDrive& drive)
{
    if (!hasArgument(ATTR_NAME_UNIQUE_ID))
        return Core::missingArgument(ATTR_NAME_UNIQUE_ID);

    for (const auto& target : targetsFor(drive)) {
        if (isArgument(ATTR_NAME_UNIQUE_ID, target->GetValueFor(ATTR_NAME_UNIQUE_ID)))
            return moveBetween(*Core::ancestor<Schema::Array>(drive), *target, drive);
    }
    return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
}

} // namespace Operations
