#include "operations/config/logical_drive/delete_logical_drive.h"

#include "core/device_queries.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/left_undone.h"
#include "operations/config/logical_drive/controller_defaults.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/logical_drive/undo.h"
#include "operations/config/spares/spare_assignments.h"
#include "operations/registry/filters/deletion_filter.h"
#include "schema/array/array.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

VolumeRecord undoRecordOf(LogicalDrive& drive, const Schema::Array& array)
{
    VolumeRecord record(array, drive.GetDriveNumber(), drive);
    record.layout.SetFlag(ATTR_NAME_VOLUME_VISIBLE, !drive.IsAttributeTrue(ATTR_NAME_IS_VOLUME_HIDDEN));
    record.hadBootSignature = drive.HasBootSignature();
    return record;
}

Core::OperationReturn closeGap(Schema::Array& array, std::uint16_t deletedNumber)
{
    if (array.HasAttributeValue(ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, std::to_string(deletedNumber)))
        return Core::success();

    VirtualArray plan(array);
    plan.deleteLogicalDrive(deletedNumber);
    return plan.commit();
}

/// An array that is left without logical drives keeps its spares for the next one.
void releaseUselessSpares(Schema::Array& array, const LogicalDrive& deleted, const Core::Device& controller)
{
    const auto usesSpares = [&](const Core::DevicePtr& drive) {
        return drive.get() != &deleted && assignsSpares(controller, drive->GetValueFor(ATTR_NAME_RAID));
    };
    if (array.GetLogicalDriveMap().any() && std::ranges::none_of(findLogicalDrives(array), usesSpares))
        releaseSparesInTree(array);
}

} // namespace

Core::FilterReturn WriteDeleteLogicalDrive::availability(LogicalDrive& drive) const
{
    return FilterDeleteableLogicalDrive().Apply(drive);
}

Core::OperationReturn WriteDeleteLogicalDrive::visit(LogicalDrive& drive)
{
    const bool recordsUndo = !isArgument(ATTR_NAME_SKIP_UNDO, ATTR_VALUE_SKIP_UNDO_TRUE);
    const bool forced = !hasArgument(ATTR_NAME_CACHE_DESTROY_TYPE) ||
                        isArgument(ATTR_NAME_CACHE_DESTROY_TYPE, ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED);
    if (!forced && !isArgument(ATTR_NAME_CACHE_DESTROY_TYPE, ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE))
        return Core::invalidArgument(ATTR_NAME_CACHE_DESTROY_TYPE);

    const auto array = Core::ancestor<Schema::Array>(drive);
    const auto controller = findControllerOrHBA(array);
    if (!controller)
        return Core::failure();
    VolumeRecord record = undoRecordOf(drive, *array);

    Core::OperationReturn result;
    if (findLogicalDrives(controller).size() == 1)
        result = applyControllerSettingOperations(*controller, /*rewritePredictiveSpares=*/true);
    if (result)
        result = LogicalDrive::DeleteLogicalDrives(drive, forced);
    noteWhatADeletionLeft(result);
    if (!result)
        return result;

    array->ClearLogicalDriveMapBit(drive.GetDriveNumber());
    result = Core::afterChange(closeGap(*array, drive.GetDriveNumber()));
    releaseUselessSpares(*array, drive, *controller);
    if (result && recordsUndo)
        recordDeletion(std::move(record));
    return result;
}

} // namespace Operations
