#include "operations/config/array/delete_array.h"

#include "core/device_queries.h"
#include "operations/config/left_undone.h"
#include "operations/config/logical_drive/controller_defaults.h"
#include "operations/registry/filters/cache_filters.h"
#include "operations/registry/filters/deletion_filter.h"
#include "schema/array/logical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn WriteDeleteArray::availability(Schema::Array& array) const
{
    const bool isCache = array.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
    Core::FilterReturn result;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(array)) {
        result.require(checkVolumeNotInUse(*drive));
        if (isCache)
            result.require(FilterCacheVolumeIsClean(), *drive);
    }
    return result;
}

Core::OperationReturn WriteDeleteArray::visit(Schema::Array& array)
{
    const auto controller = findController(array);
    const std::size_t ownDrives = findLogicalDrives(array).size();

    Core::OperationReturn result;
    if (ownDrives != 0 && ownDrives == findLogicalDrives(controller).size())
        result = applyControllerSettingOperations(*controller, /*rewritePredictiveSpares=*/true);
    if (result)
        result = Schema::LogicalDrive::DeleteLogicalDrives(array, /*forced=*/true);
    noteWhatADeletionLeft(result);
    if (result)
        array.SetChanged(true);
    return result;
}

} // namespace Operations
