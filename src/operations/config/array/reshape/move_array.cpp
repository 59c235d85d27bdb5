#include "operations/config/array/reshape/move_array.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn WriteMoveArray::availability(Schema::Array& array) const
{
    return checkReshaping(
        array,
        [&array] {
            return AllowReplaceArrayFilter().Apply(array) ? Core::available() : AllowMoveArrayFilter().Apply(array);
        },
        AcrossCutShortGap::Yes);
}

void WriteMoveArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const PhysicalDriveMap& own = array.GetDataDriveMap();
    Core::Capability& offered = addDriveClass(root, {}).setCountLimits(own.count(), own.count());
    for (const DriveInterface interface : {DriveInterface::Same, DriveInterface::Other}) {
        for (const auto& drive : collectCandidateDrives(array, RequiredSize::UsedExtent, interface)) {
            const bool isOwn = own.test(drive->GetDeviceNumber());
            if (isOwn || isUnassigned(*drive))
                offered.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID), {.isDefault = isOwn, .isCurrent = isOwn});
        }
    }
}

Core::OperationReturn WriteMoveArray::visit(Schema::Array& array)
{
    DriveSelection target(array);
    if (auto named = target.read(*this); !named)
        return named;

    const DriveSelection joining = target.without(array.GetDataDriveMap());
    JoiningRules rules = JoiningRules::of(array, RequiredSize::UsedExtent);
    if (joining.count() == target.count())
        rules.interface = joining.interface();
    if (auto fit = joining.checkCanJoin(rules); !fit)
        return fit;
    if (target.count() != array.GetDataDriveMap().count())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);

    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->setDriveMaps(target.map(), sparesThatFit(array, target.map(), rules.interface.value_or("")));
    return plan->commit();
}

} // namespace Operations
