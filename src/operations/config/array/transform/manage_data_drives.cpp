#include "operations/config/array/transform/manage_data_drives.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "operations/config/array/reshape/resize_array.h"
#include "operations/config/array/transform/offers.h"
#include "operations/config/array/transform/relocation.h"
#include "operations/config/mirror/mirror_array.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// As many drives are named as the array has, and those of them that are `joining` keep the rules.
Core::OperationReturn checkOneForEach(const Schema::Array& array, const DriveSelection& named,
                                      const DriveSelection& joining, const JoiningRules& rules)
{
    if (auto fit = joining.checkCanJoin(rules); !fit)
        return fit;
    if (named.count() != array.GetDataDriveMap().count())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);
    return Core::success();
}

template <bool ByParityGroups>
Core::OperationReturn expand(Schema::Array& array, const DriveSelection& joining)
{
    return expandArray(array, joining, ByParityGroups);
}

/// A named drive that is none of the array's has no effect, provided that it is large enough.
template <bool ByParityGroups>
Core::OperationReturn shrink(Schema::Array& array, const DriveSelection& staying)
{
    const auto isTooSmall = [&array](const auto& drive) { return netBlocks(*drive) < netBlocksPerDrive(array); };
    if (std::ranges::any_of(staying.without(array.GetDataDriveMap()).drives(), isTooSmall))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL);

    const DriveSelection own(array, drivesIn(array.GetDataDriveMap(), array));
    return shrinkArray(array, own.without(staying.map()), ByParityGroups);
}

Core::OperationReturn move(Schema::Array& array, const DriveSelection& target)
{
    const DriveSelection joining = target.without(array.GetDataDriveMap());
    if (auto fit = checkOneForEach(array, target, joining, JoiningRules::of(array, RequiredSize::UsedExtent)); !fit)
        return fit;

    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->setDriveMaps(target.map(), PhysicalDriveMap(array));
    return plan->commit();
}

Core::OperationReturn replace(Schema::Array& array, const DriveSelection& target)
{
    if (auto fit = checkOneForEach(array, target, target, rulesForNewArray(array, target)); !fit)
        return fit;
    return relocateToNewArray(array, target);
}

Core::OperationReturn mirror(Schema::Array& array, const DriveSelection& joining)
{
    if (auto fit = checkOneForEach(array, joining, joining, JoiningRules::of(array, RequiredSize::WholeDrive)); !fit)
        return fit;
    return mirrorByExpansion(array, joining);
}

struct Transformation {
    std::string_view type;
    Core::OperationReturn (*carryOut)(Schema::Array&, const DriveSelection&);
};

constexpr Transformation kTransformations[] = {
    {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY, expand<false>},
    {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG, expand<false>},
    {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG, expand<true>},
    {ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY, move},
    {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY, shrink<false>},
    {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG, shrink<false>},
    {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG, shrink<true>},
    {ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY, replace},
    {ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY, mirror},
};

} // namespace

Core::FilterReturn WriteManageDataDrives::availability(Schema::Array& array) const
{
    return WriteManageDataDrivesFilter().Apply(array);
}

void WriteManageDataDrives::describeArguments(Schema::Array& array, Core::Capability& root)
{
    describeTransformations(array, root);
}

Core::OperationReturn WriteManageDataDrives::visit(Schema::Array& array)
{
    if (auto given = requireArguments({ATTR_NAME_UNIQUE_ID, ATTR_NAME_TRANSFORMATION_TYPE}); !given)
        return given;
    DriveSelection drives(array);
    if (auto named = drives.read(*this); !named)
        return named;

    const std::string type = getArgumentValue(ATTR_NAME_TRANSFORMATION_TYPE);
    const auto* transformation = std::ranges::find(kTransformations, type, &Transformation::type);
    if (transformation == std::end(kTransformations))
        return Core::invalidArgument(ATTR_NAME_TRANSFORMATION_TYPE);
    return transformation->carryOut(array, drives);
}

} // namespace Operations
