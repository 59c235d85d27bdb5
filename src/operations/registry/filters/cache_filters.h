#pragma once

// The controller's own cache, and SSD caching.

#include "operations/registry/filters/controller_filter.h"

/// The cache is enabled, and healthy unless the controller can transform without it.
class FilterCacheStatus final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// The controller has no SSD cache array and no cache volume.
class FilterIsNotCaching final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Whether the latest reading of a logical drive read the state of the SSD cache pair that it is an end of: the
/// reading publishes it from a page of its own, and none where that page could not be read. True for a drive in no
/// pair, and on a controller without SSD caching, which has no such page.
bool isCacheStateRead(const Core::Device& logicalDrive);

/// Available where isCacheStateRead holds; else refused as what could not be read. For what the cache state refuses.
Core::FilterReturn checkCacheStateRead(const Core::Device& logicalDrive);

/// Whether the latest reading of the controller of `device` read what memory it has left for SSD caches: the reading
/// publishes it from a page of its own, and none where that page could not be read. True for a controller without SSD
/// caching.
bool isCachingMemoryRead(const Core::Device& device);

/// Available where isCachingMemoryRead holds; else refused as what could not be read. For what the memory refuses.
Core::FilterReturn checkCachingMemoryRead(const Core::Device& device);

/// The logical drive has no cache volume, or one that is OK.
class FilterIsCacheVolumeStatusOK final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& logicalDrive) const override;
};

/// The cache volume holds no data that its primary has yet to get; refused as what could not be read where its state
/// was not (see isCacheStateRead), which may be flushing.
class FilterCacheVolumeIsClean final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& cacheVolume) const override;
};
