#pragma once

// How the memory of the controller's cache is shared between reads and posted writes.

#include "core/fwd.h"

#include <optional>
#include <string_view>

struct CACHE_CONFIG_STATUS;

namespace Operations {

/// Percentages, each from 0 to 100. They need not add up.
struct CacheRatio {
    double read = 0;
    double write = 0;
};

/// From a value of ATTR_NAME_CACHE_RATIO. Nothing for any other text.
std::optional<CacheRatio> parseCacheRatio(std::string_view text);

/// From the share of reads; the rest goes to writes. Nothing for a text that is no percentage.
std::optional<CacheRatio> parseReadPercent(std::string_view text);

/// 0 for a controller without cache memory.
double maximumReadCachePercent(const Core::Device& controller);

/// Writes get their share, rounded down; reads get the rest, unless their share is 0.
void applyCacheRatio(CACHE_CONFIG_STATUS& configuration, CacheRatio ratio);

} // namespace Operations
