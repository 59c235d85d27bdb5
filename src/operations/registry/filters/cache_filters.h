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

/// The logical drive has no cache volume, or one that is OK.
class FilterIsCacheVolumeStatusOK final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& logicalDrive) const override;
};

/// The cache volume holds no data that its primary has yet to get.
class FilterCacheVolumeIsClean final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& cacheVolume) const override;
};
