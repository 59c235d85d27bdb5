#pragma once

#include "core/fwd.h"

#include <array>
#include <cstdint>

namespace Operations {

/// The numbers are the controller's.
enum class CachingAlgorithm : std::uint8_t { Hashing = 1, Hashing2 = 2, Regional = 3, Simple = 4 };

/// No cache volume is smaller, and no smaller volume is cached: 16 GiB.
inline constexpr std::uint64_t kMinCacheVolumeBlocks = 1 << 25;

/// The highest limit on the read commands, or the write commands, that a cache volume has under way.
inline constexpr std::uint64_t kMostCacheCommands = 64;

/// What the memory that a controller has left for the metadata of SSD caches allows. A snapshot of its attributes.
class CachingMemory {
public:
    /// `device` is the controller or lies below it. Without a controller, or without its figures, all limits are 0.
    explicit CachingMemory(const Core::Device& device);
    /// As the clearing of the controller's configuration leaves it: the memory that its caches hold is free again.
    static CachingMemory afterClearing(const Core::Device& device);

    /// As the controller leaves it once it has paired a cache volume of that size, in blocks, with lines of that many
    /// blocks: the cache holds the fixed header of its algorithm, which the units of a new one leave out, and each
    /// line its bytes. A controller may hold more besides, so this is the most that can be left.
    CachingMemory withCacheVolume(std::uint64_t blocks, CachingAlgorithm algorithm, std::uint32_t lineBlocks) const;

    /// At most 512. It is also the largest cache line, in blocks.
    std::uint16_t cachingMemoryUnits(CachingAlgorithm algorithm) const;

    std::uint64_t cacheVolumeBlocksPerUnit(CachingAlgorithm algorithm) const;
    std::uint64_t dataVolumeBlocksPerUnit(CachingAlgorithm algorithm) const;

    std::uint64_t maxCacheVolumeBlocks(CachingAlgorithm algorithm) const;

    /// The largest volume that can be cached.
    std::uint64_t maxDataVolumeBlocks(CachingAlgorithm algorithm) const;

private:
    struct CachingAlgorithmInfo {
        std::uint16_t fixedHeaderBytes = 0;
        std::uint8_t bytesPerCacheLine = 0;
        std::uint8_t maxDataVolumeBits = 0;
        std::uint8_t maxCacheVolumeBits = 0;
    };

    void loadCachingInfo(const Core::Device& controller);
    const CachingAlgorithmInfo& infoOf(CachingAlgorithm algorithm) const;

    std::array<CachingAlgorithmInfo, 4> m_cachingInfo{};
    std::uint32_t m_cachingMemoryAvailable = 0; ///< In bytes.
};

} // namespace Operations
