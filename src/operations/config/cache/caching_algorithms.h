#pragma once

#include "operations/config/logical_drive/caching_memory.h"

#include <vector>

namespace Operations {

/// The SSD caching algorithms that a new cache on this controller may use, the preferred one first.
std::vector<CachingAlgorithm> loadSupportedAlgorithms(const Core::Device& controller);

/// The largest volume that any of them can cache with the memory that is left; 0 when that is too little for all.
std::uint64_t maxSupportedDataVolumeBlocks(const Core::Device& controller);
std::uint64_t maxSupportedDataVolumeBlocks(const Core::Device& controller, const CachingMemory& memory);

} // namespace Operations
