#pragma once

#include <cstdint>

/// The bits of `bCacheConfigurationFlags` in CACHE_CONFIG_STATUS.
namespace CacheFlag {

inline constexpr std::uint8_t kWritesWithoutBattery = 0x02;
inline constexpr std::uint8_t kWaitsForRoom = 0x04;

} // namespace CacheFlag
