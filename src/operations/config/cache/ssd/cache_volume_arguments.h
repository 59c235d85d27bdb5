#pragma once

// The arguments that describe a new cache volume. Each routine adds its classes to `parent`.

#include "operations/config/logical_drive/caching_memory.h"
#include "schema/visitors.h"

#include <string_view>

namespace Operations {

/// The RAID levels that a cache for the data volume can have on the array, each over its sizes and then its write
/// policies. Adds nothing when there is no such level.
void addCacheVolumeRaidCapability(const Schema::Array& cacheArray, const Core::Device& dataVolume,
                                  Core::Capability& parent);
/// The same for a cache array that the controller is to have, with that caching memory.
void addCacheVolumeRaidCapability(const Schema::Array& cacheArray, Core::Device& controller,
                                  const CachingMemory& memory, const Core::Device& dataVolume,
                                  Core::Capability& parent);

/// Adds nothing unless the controller has version 2 of SSD caching.
void addCacheWritePolicyCapability(const Core::Device& controller, std::string_view level, Core::Capability& parent);

// A creation acts on these two kinds of argument as well, though it does not offer them.
void addCacheLineSizeCapability(CachingAlgorithm algorithm, const Core::Device& controller, Core::Capability& parent);
void addMaxLuCommandsCapability(Core::Capability& parent);

} // namespace Operations
