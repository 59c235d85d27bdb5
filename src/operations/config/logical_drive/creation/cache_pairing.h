#pragma once

// Making a new cache volume the SSD cache of a data volume, its primary.

#include "commands/payloads/cache.h"
#include "core/operation_return.h"
#include "operations/config/logical_drive/caching_memory.h"
#include "schema/visitors.h"

namespace Operations {

/// The data volume with that unique identifier, unless it is cached already. Null otherwise.
Schema::LogicalDrive* findCacheablePrimary(const Core::Device& controller, std::string_view uniqueId);

/// The cache line of a new cache volume where the arguments name none, in blocks.
inline constexpr std::uint32_t kDefaultCacheLineBlocks = 128;

/// The algorithm of a new cache volume where the arguments name none.
CachingAlgorithm usualCachingAlgorithm(const Core::Device& controller);

/// The settings that the arguments of a creation ask for. An argument out of the controller's range, or a cache volume
/// size out of it, makes `result` an invalid argument that names it: the last one, in the order of the fields, when
/// several are.
LU_CACHE_CREATE cacheSettingsFrom(const Core::AttributeSource& arguments, const Core::Device& controller,
                                  Core::OperationReturn& result);

/// Gives the primary the controller's cache, all of it as write cache, and pairs the two volumes.
Core::OperationReturn createSSDCacheLun(Schema::LogicalDrive& primary, std::uint16_t cacheVolume,
                                        const LU_CACHE_CREATE& settings);

} // namespace Operations
