#include "operations/config/array/reshape/resize_array.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "operations/config/array/reshape/limits.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// The argument that chooses between the two ways of resizing, and the work that is then done.
struct Resizing {
    const char* argument;
    const char* singly;
    const char* byParityGroups;
    Core::OperationReturn (*carryOut)(Schema::Array&, const DriveSelection&, bool byParityGroups);
};

constexpr Resizing kExpanding{ATTR_NAME_EXPAND_TYPE, ATTR_VALUE_EXPAND_TYPE_ORIGINAL,
                              ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS, expandArray};
constexpr Resizing kShrinking{ATTR_NAME_SHRINK_TYPE, ATTR_VALUE_SHRINK_TYPE_ORIGINAL,
                              ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS, shrinkArray};

/// Both ways are always listed, an impossible one with a maximum of 0: callers read their increments.
void describe(Core::Capability& root, const Resizing& resizing, const PhysicalDrives& drives, DriveCounts singly,
              DriveCounts byParityGroups)
{
    const auto offer = [&drives](Core::Capability& way, DriveCounts counts) {
        addDriveClass(way, drives).setCountLimits(counts.step, counts.maximum, counts.step);
    };
    Core::Capability& ways = root.addClass(resizing.argument);
    offer(ways.addInstance(resizing.singly, Core::kDefault), singly);
    offer(ways.addInstance(resizing.byParityGroups), byParityGroups);
}

Core::OperationReturn resize(Schema::Array& array, const Resizing& resizing, const Core::DeviceOperation& operation)
{
    const std::string way = operation.getArgumentValue(resizing.argument);
    if (operation.hasArgument(resizing.argument) && way != resizing.singly && way != resizing.byParityGroups)
        return Core::invalidArgument(resizing.argument);

    DriveSelection drives(array);
    if (auto named = drives.read(operation); !named)
        return named;
    return resizing.carryOut(array, drives, way == resizing.byParityGroups);
}

} // namespace

Core::OperationReturn expandArray(Schema::Array& array, const DriveSelection& joining, bool byParityGroups)
{
    if (auto fit = joining.checkCanJoin(JoiningRules::of(array, RequiredSize::WholeDrive)); !fit)
        return fit;
    if (array.GetDataDriveMap().count() + joining.count() > maxDrivesPerArray(array))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY);

    const ExpandLimits limits = computeExpandLimits(array);
    const bool addsGroups = byParityGroups && limits.hasParityGroups;
    if (!limits.drivesToAdd(addsGroups).allows(joining.count()))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);

    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->addDrives(joining.map(), addsGroups, joining.alignmentWith(array));
    return plan->commit();
}

Core::OperationReturn shrinkArray(Schema::Array& array, const DriveSelection& leaving, bool byParityGroups)
{
    if (leaving.without(array.GetDataDriveMap()).count() != 0)
        return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
    if (!computeShrinkLimits(array).drivesToRemove(byParityGroups).allows(leaving.count()))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);

    PhysicalDriveMap staying = array.GetDataDriveMap();
    staying -= leaving.map();
    array.SetSpareDriveMap(sparesThatFit(array, staying, array.GetValueFor(ATTR_NAME_INTERFACE)));

    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->removeDrives(leaving.map(), byParityGroups, array.GetNumber<std::uint32_t>(ATTR_NAME_ALIGNMENT_SIZE));
    return plan->commit();
}

Core::FilterReturn WriteExpandArray::availability(Schema::Array& array) const
{
    return checkReshaping(
        array, [&array] { return AllowExpandArrayFilter().Apply(array); }, AcrossCutShortGap::Yes);
}

void WriteExpandArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const ExpandLimits limits = computeExpandLimits(array);
    describe(root, kExpanding, collectUnassignedCandidateDrives(array, RequiredSize::WholeDrive, DriveInterface::Same),
             limits.drivesToAdd(false), limits.drivesToAdd(true));
}

Core::OperationReturn WriteExpandArray::visit(Schema::Array& array)
{
    return resize(array, kExpanding, *this);
}

Core::FilterReturn WriteShrinkArray::availability(Schema::Array& array) const
{
    return checkReshaping(
        array, [&array] { return AllowShrinkArrayFilter().Apply(array); }, AcrossCutShortGap::Yes);
}

void WriteShrinkArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const ShrinkLimits limits = computeShrinkLimits(array);
    describe(root, kShrinking, drivesIn(array.GetDataDriveMap(), array), limits.drivesToRemove(false),
             limits.drivesToRemove(true));
}

Core::OperationReturn WriteShrinkArray::visit(Schema::Array& array)
{
    return resize(array, kShrinking, *this);
}

} // namespace Operations
