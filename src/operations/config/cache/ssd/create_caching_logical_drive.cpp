#include "operations/config/cache/ssd/create_caching_logical_drive.h"

#include "core/device_queries.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/config/cache/caching_algorithms.h"
#include "operations/config/cache/ssd/cache_volume_arguments.h"
#include "operations/config/cache/ssd/cacheable_volumes.h"
#include "operations/config/logical_drive/create_logical_drive.h"
#include "operations/registry/filters/cache_filters.h"
#include "operations/registry/filters/creation_filters.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Core::FilterReturn;

namespace {

/// `cacheArrayCount` is that of the controller when the creation runs.
FilterReturn checkController(Core::Device& controller, std::uint16_t cacheArrayCount)
{
    return Core::available()
        .refuseIf(cacheArrayCount > 1, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_MULTIPLE_CACHE_ARRAYS,
                  "The array controller currently has more than one Brantel array",
                  "Delete one or more Brantels on this controller")
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_SSD_CACHING_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED)
        .require(FilterCacheStatus(), controller)
        .refuseIf(controller.HasAttributeValue(ATTR_NAME_BATTERY_PACK_COUNT, "0"),
                  ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK);
}

FilterReturn checkCachingMemory(const CachingMemory& memory)
{
    return Core::available().require(memory.maxCacheVolumeBlocks(CachingAlgorithm::Hashing) >= kMinCacheVolumeBlocks,
                                     ATTR_VALUE_UNAVAILABLE_REASON_CACHE_MEMORY_EXHAUSTED);
}

std::uint16_t cacheArrayCountOf(const Core::Device& controller)
{
    return controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_ARRAY_COUNT);
}

FilterCreateLogicalDrive takesCacheVolume()
{
    return FilterCreateLogicalDrive({.cachingLogicalDrive = true});
}

} // namespace

FilterReturn judgeCacheVolumeCreation(Core::Device& controller, std::uint16_t cacheArrayCount,
                                      const CachingMemory& memory, bool hasVolumeToCache)
{
    FilterReturn result = checkController(controller, cacheArrayCount);
    if (!result)
        return result;
    return result.require(checkCachingMemoryRead(controller))
        .require(checkCachingMemory(memory))
        .require(hasVolumeToCache, ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHEABLE_VOLUMES,
                 "No data volumes found to cache - may be too big or too small to cache");
}

FilterReturn judgeCacheVolumeArray(Core::Device& controller, std::uint16_t cacheArrayCount, std::string_view arrayType)
{
    return checkController(controller, cacheArrayCount)
        .require(arrayType == ATTR_VALUE_ARRAY_TYPE_CACHE, ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_ARRAY);
}

FilterReturn judgeVolumeToCache(const Core::Device& drive, const Core::Device& controller, const CachingMemory& memory)
{
    const std::uint64_t blocks = drive.GetNumber(ATTR_NAME_USEABLE_BLOCKS);
    return Core::available()
        .require(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK)
        .require(isUnpaired(drive), ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CACHED)
        .require(drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_PRIMARY_VOLUME)
        .refuseIf(usesIoBypass(drive), ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED_WITH_IO_BYPASS)
        .refuseIf(blocks < kMinCacheVolumeBlocks, ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_SMALL)
        .refuseIf(blocks > maxSupportedDataVolumeBlocks(controller, memory),
                  ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_BIG);
}

FilterReturn WriteCreateCachingLogicalDrive::availability(Schema::Array& cacheArray) const
{
    const Core::DevicePtr controller = findController(cacheArray);
    if (!controller)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    // Every array of the controller is asked: the search for volumes waits until this one is known to cache.
    const std::uint16_t cacheArrays = cacheArrayCountOf(*controller);
    if (FilterReturn kind =
            judgeCacheVolumeArray(*controller, cacheArrays, cacheArray.GetValueFor(ATTR_NAME_ARRAY_TYPE));
        !kind)
        return kind;

    FilterReturn result =
        judgeCacheVolumeCreation(*controller, cacheArrays, CachingMemory(*controller), hasVolumeToCache(*controller));
    if (!result)
        return result;
    return result.require(takesCacheVolume(), cacheArray);
}

FilterReturn WriteCreateCachingLogicalDrive::availability(Schema::LogicalDrive& dataVolume) const
{
    const Core::DevicePtr controller = findController(dataVolume);
    if (!controller)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    if (FilterReturn status = checkController(*controller, cacheArrayCountOf(*controller)); !status)
        return status;

    const CachingMemory memory(*controller);
    const auto cacheArray = Schema::findCacheArray(dataVolume);
    return checkCachingMemoryRead(*controller)
        .require(checkCachingMemory(memory))
        .require(cacheArray ? takesCacheVolume().Apply(*cacheArray)
                            : Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHING_ARRAY))
        .require(judgeVolumeToCache(dataVolume, *controller, memory));
}

void WriteCreateCachingLogicalDrive::describeArguments(Schema::Array& cacheArray, Core::Capability& root)
{
    const Core::DevicePtr controller = findController(cacheArray);
    if (!controller)
        return;

    const auto primaries = std::make_shared<CapabilityClass>(ATTR_NAME_PRIMARY_LUN_TO_CACHE,
                                                             Core::ArgumentShape{.type = Core::InstanceType::Device});
    for (const Core::DevicePtr& volume : findCacheableDataVolumes(CachingAlgorithm::Hashing, *controller)) {
        const auto primary = std::make_shared<CapabilityInstance>(
            volume->GetValueFor(ATTR_NAME_UNIQUE_ID), Core::InstanceMarks{.isDefault = !primaries->HasChildren()});
        addCacheVolumeRaidCapability(cacheArray, *volume, *primary);
        if (primary->HasChildren())
            primaries->AddCapability(primary);
    }
    if (primaries->HasChildren())
        root.AddCapability(primaries);
}

void WriteCreateCachingLogicalDrive::describeArguments(Schema::LogicalDrive& dataVolume, Core::Capability& root)
{
    if (const auto cacheArray = Schema::findCacheArray(dataVolume))
        addCacheVolumeRaidCapability(*cacheArray, dataVolume, root);
}

Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::Array& cacheArray)
{
    return createCacheVolume(cacheArray, *this);
}

Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::LogicalDrive& dataVolume)
{
    const auto cacheArray = Schema::findCacheArray(dataVolume);
    return cacheArray ? createCacheVolume(*cacheArray, *this, &dataVolume)
                      : Core::OperationReturn(ATTR_VALUE_STATUS_FAILED);
}

} // namespace Operations
