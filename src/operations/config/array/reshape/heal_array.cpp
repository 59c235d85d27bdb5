#include "operations/config/array/reshape/heal_array.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/registry/filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

PhysicalDriveMap failedDataDrives(const Schema::Array& array)
{
    PhysicalDriveMap failed = array.GetDataDriveMap();
    failed &= array.GetFailedDriveMap();
    return failed;
}

/// An array with a failed drive does not know the size of its drives, only how much of them it uses.
PhysicalDrives replacementsFor(const Schema::Array& array)
{
    return collectUnassignedCandidateDrives(array, RequiredSize::UsedExtent, DriveInterface::Same);
}

} // namespace

Core::FilterReturn WriteHealArray::availability(Schema::Array& array) const
{
    const std::size_t failed = failedDataDrives(array).count();
    return Core::available()
        .require(FilterIsNotBackupLogicalDevice(), array)
        .require(FilterIsNotCaching(), array)
        .require(FilterCacheStatus(), array)
        .require(FilterControllerStatus(), array)
        .require(failed != 0, ATTR_VALUE_UNAVAILABLE_REASON_NO_FAILED_DRIVES)
        .require(replacementsFor(array).size() >= failed,
                 ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE);
}

void WriteHealArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const std::size_t failed = failedDataDrives(array).count();
    addDriveClass(root, replacementsFor(array)).setCountLimits(failed, failed);
}

Core::OperationReturn WriteHealArray::visit(Schema::Array& array)
{
    DriveSelection joining(array);
    if (auto named = joining.read(*this); !named)
        return named;
    if (auto fit = joining.checkCanJoin(JoiningRules::of(array, RequiredSize::UsedExtent)); !fit)
        return fit;
    const PhysicalDriveMap failed = failedDataDrives(array);
    if (joining.count() != failed.count())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);

    PhysicalDriveMap healed = array.GetDataDriveMap();
    healed -= failed;
    healed |= joining.map();
    const PhysicalDriveMap spares = sparesThatFit(array, healed, array.GetValueFor(ATTR_NAME_INTERFACE));
    const bool keepsSpares = spares.count() == array.GetSpareDriveMap().count();

    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->setDriveMaps(healed, spares);
    Core::OperationReturn result = plan->commit(CommitMode::Heal);
    if (result && !keepsSpares)
        result.SetAttribute(ATTR_NAME_OPERATION_EXTENDED_INFO, ATTR_VALUE_OPERATION_EXTENDED_INFO_SPARE_REMOVED);
    return result;
}

} // namespace Operations
