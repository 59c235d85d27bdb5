#pragma once

// Making a new cache volume the SSD cache of a data volume, its primary.

#include "commands/payloads/cache.h"
#include "core/operation_return.h"
#include "schema/visitors.h"

#include <optional>

namespace Operations {

/// The data volume with that unique identifier, unless it is cached already. Null otherwise.
Schema::LogicalDrive* findCacheablePrimary(const Core::Device& controller, std::string_view uniqueId);

/// The settings that the arguments of a creation ask for. Nothing when one of them, or the size of the cache volume,
/// is out of the controller's range.
std::optional<LU_CACHE_CREATE> cacheSettingsFrom(const Core::AttributeSource& arguments,
                                                 const Core::Device& controller);

/// Gives the primary the controller's cache, all of it as write cache, and pairs the two volumes.
Core::OperationReturn createSSDCacheLun(Schema::LogicalDrive& primary, std::uint16_t cacheVolume,
                                        const LU_CACHE_CREATE& settings);

} // namespace Operations
