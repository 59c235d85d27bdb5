#pragma once

// Which logical drives of a controller can be given an SSD cache.

#include "operations/config/logical_drive/caching_memory.h"

namespace Operations {

/// Neither end of an SSD cache pair.
bool isUnpaired(const Core::Device& drive);

/// The healthy, unpaired data volumes off the bypass path whose usable size suits the algorithm, in tree order.
Core::DeviceList findCacheableDataVolumes(CachingAlgorithm algorithm, const Core::Device& controller);

/// There is such a volume for some supported algorithm, and its total size suits as well.
bool hasVolumeToCache(const Core::Device& controller);
/// The same of the logical drives that a controller is to have, with that caching memory.
bool hasVolumeToCache(const Core::DeviceList& logicalDrives, const Core::Device& controller,
                      const CachingMemory& memory);

/// A rougher test: some unpaired logical drive has a total size that suits the algorithm.
bool hasCacheableDataVolume(CachingAlgorithm algorithm, const Core::Device& controller);

/// Offers what findCacheableDataVolumes finds, but logical drives of every type. False when there is none.
bool addCacheableDataVolumeInstances(CachingAlgorithm algorithm, const Core::Device& controller,
                                     Core::Capability& volumes);

} // namespace Operations
