#include "operations/config/array/create_array.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/cache/caching_algorithms.h"
#include "operations/config/logical_drive/caching_memory.h"
#include "operations/registry/filters/cache_filters.h"
#include "operations/registry/filters/creation_filters.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// A cache is held by SSDs only.
bool servesPurpose(const Core::Device& drive, ArrayPurpose purpose)
{
    return purpose != ArrayPurpose::Caching || isSolidStateInterface(drive.GetValueFor(ATTR_NAME_INTERFACE));
}

PhysicalDrives eligibleDrives(const Core::Device& controller, ArrayPurpose purpose)
{
    PhysicalDrives drives = collectUnassignedDrives(controller);
    std::erase_if(drives, [&](const auto& drive) { return !servesPurpose(*drive, purpose); });
    return drives;
}

} // namespace

Core::FilterReturn WriteCreateArray::availability(Schema::ArrayController& controller) const
{
    return FilterCreateArray().Apply(controller);
}

void WriteCreateArray::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    addDriveClass(root, eligibleDrives(controller, m_purpose)).setCountLimits(1, maxDrivesPerArray(controller));
}

Core::OperationReturn WriteCreateArray::visit(Schema::ArrayController& controller)
{
    DriveSelection drives(controller);
    if (auto named = drives.read(*this); !named)
        return named;
    if (auto fit = drives.checkCanJoin({.interface = drives.interface()}); !fit)
        return fit;

    std::shared_ptr<Schema::Array> array;
    Core::OperationReturn result = addArray(m_purpose, drives, controller, array);
    if (result && isArgument(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING))
        makeSparesRoam(*array);
    return result;
}

void makeSparesRoam(Schema::Array& array)
{
    array.SetSpareRebuildMode(Schema::SpareRebuildMode::Roaming);
    array.SetAttribute(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
}

Core::OperationReturn WriteCreateArray::createArray(ArrayPurpose purpose, const DriveSelection& drives,
                                                    const Schema::ArrayController& controller,
                                                    std::shared_ptr<Schema::Array>& array)
{
    const bool isCache = purpose == ArrayPurpose::Caching;
    const bool isSolidState = isSolidStateInterface(drives.interface());
    if (isCache && !isSolidState)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    if (drives.count() > maxDrivesPerArray(controller))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY);

    Schema::Array::Description description(controller);
    description.number = Schema::Array::NextNumberOn(controller);
    description.dataDrives = drives.map();
    description.acceleratedIOPath =
        !isCache && isSolidState && controller.IsAttributeTrue(ATTR_NAME_IO_BYPASS_SUPPORTED);

    array = std::make_shared<Schema::Array>(std::move(description));
    if (isCache)
        array->SetAttribute(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
    return Core::success().with(ATTR_NAME_ARRAY_NUMBER, std::to_string(array->GetArrayNumber()));
}

Core::OperationReturn WriteCreateArray::addArray(ArrayPurpose purpose, const DriveSelection& drives,
                                                 Schema::ArrayController& controller,
                                                 std::shared_ptr<Schema::Array>& array)
{
    Core::OperationReturn result = createArray(purpose, drives, controller, array);
    if (!result)
        return result;

    for (const auto& drive : drives.drives())
        drive->SetAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA);
    controller.AddDevice(array);
    return result;
}

bool canJoinNewArray(const Core::Device& drive, const Core::Device& controller, ArrayPurpose purpose)
{
    return isFitToJoin(drive, controller) && servesPurpose(drive, purpose);
}

Core::FilterReturn judgeNewCachingArray(Schema::ArrayController& controller, const CachingMemory& memory,
                                        bool hasCachingArray, bool hasFreeSsd)
{
    return Core::available()
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_SSD_CACHING_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED)
        .require(FilterCacheStatus(), controller)
        .refuseIf(hasCachingArray, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_ARRAY_EXISTS)
        .require(checkCachingMemoryRead(controller))
        .refuseIf(maxSupportedDataVolumeBlocks(controller, memory) == 0,
                  ATTR_VALUE_UNAVAILABLE_REASON_CACHE_MEMORY_EXHAUSTED)
        .require(hasFreeSsd, ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_SSD_DRIVES_FOR_CREATION_NOT_AVAILABLE);
}

Core::FilterReturn WriteCreateCachingArray::availability(Schema::ArrayController& controller) const
{
    const auto cacheArray =
        Core::descendant<Schema::Array>(controller, {{ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}});
    return judgeNewCachingArray(controller, CachingMemory(controller), cacheArray != nullptr,
                                !eligibleDrives(controller, ArrayPurpose::Caching).empty())
        .require(FilterCreateArray(), controller);
}

} // namespace Operations
