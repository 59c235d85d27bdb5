#include "operations/config/cache/ssd/cacheable_volumes.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/config/cache/caching_algorithms.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

bool sizeSuits(const Core::Device& drive, const char* sizeName, std::uint64_t largest)
{
    const std::uint64_t blocks = drive.GetNumber(sizeName);
    return blocks >= kMinCacheVolumeBlocks && blocks <= largest;
}

bool takesCache(const Core::Device& drive, std::uint64_t largest)
{
    return isUnpaired(drive) && drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) &&
           !usesIoBypass(drive) && sizeSuits(drive, ATTR_NAME_USEABLE_BLOCKS, largest);
}

Core::DeviceList dataVolumesUpTo(std::uint64_t largest, const Core::Device& controller)
{
    Core::DeviceList volumes =
        Core::findDescendants(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                              {{ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA}});
    std::erase_if(volumes, [&](const auto& volume) { return !takesCache(*volume, largest); });
    return volumes;
}

bool hasVolumeToCacheUpTo(const Core::DeviceList& volumes, std::uint64_t largest)
{
    return std::ranges::any_of(volumes, [&](const auto& volume) {
        return volume->HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) &&
               takesCache(*volume, largest) && sizeSuits(*volume, ATTR_NAME_TOTAL_BLOCKS, largest);
    });
}

} // namespace

bool isUnpaired(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
}

Core::DeviceList findCacheableDataVolumes(CachingAlgorithm algorithm, const Core::Device& controller)
{
    return dataVolumesUpTo(CachingMemory(controller).maxDataVolumeBlocks(algorithm), controller);
}

bool hasVolumeToCache(const Core::Device& controller)
{
    return hasVolumeToCacheUpTo(findLogicalDrives(controller), maxSupportedDataVolumeBlocks(controller));
}

bool hasVolumeToCache(const Core::DeviceList& logicalDrives, const Core::Device& controller,
                      const CachingMemory& memory)
{
    return hasVolumeToCacheUpTo(logicalDrives, maxSupportedDataVolumeBlocks(controller, memory));
}

bool hasCacheableDataVolume(CachingAlgorithm algorithm, const Core::Device& controller)
{
    const std::uint64_t largest = CachingMemory(controller).maxDataVolumeBlocks(algorithm);
    return std::ranges::any_of(findLogicalDrives(controller), [&](const auto& drive) {
        return isUnpaired(*drive) && sizeSuits(*drive, ATTR_NAME_TOTAL_BLOCKS, largest);
    });
}

bool addCacheableDataVolumeInstances(CachingAlgorithm algorithm, const Core::Device& controller,
                                     Core::Capability& volumes)
{
    const std::uint64_t largest = CachingMemory(controller).maxDataVolumeBlocks(algorithm);
    bool hasAdded = false;
    for (const Core::DevicePtr& drive : findLogicalDrives(controller)) {
        if (takesCache(*drive, largest)) {
            volumes.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID));
            hasAdded = true;
        }
    }
    return hasAdded;
}

} // namespace Operations
