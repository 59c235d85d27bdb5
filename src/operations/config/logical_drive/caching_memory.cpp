#include "operations/config/logical_drive/caching_memory.h"

#include "core/device_queries.h"
#include "interface/more/controller_info.h"
#include "interface/vocabulary.h"

#include <algorithm>
#include <limits>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint32_t kMostUnits = 512;
constexpr std::uint8_t kUnlimitedBits = 64;
constexpr std::uint64_t kUnlimitedBlocks = 0x00FFFFFFFFFFFFFF;

constexpr struct {
    const char* type;
    const char* fixedHeaderBytes;
    const char* bytesPerCacheLine;
    const char* maxDataVolumeBits;
    const char* maxCacheVolumeBits;
} kAlgorithmRecords[] = {
    {ATTR_NAME_SSD_CACHING_ALGO0_TYPE, ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS,
     ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO1_TYPE, ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS,
     ATTR_NAME_SSD_CACHING_ALGO1_MAXCACHEVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO2_TYPE, ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS,
     ATTR_NAME_SSD_CACHING_ALGO2_MAXCACHEVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO3_TYPE, ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS,
     ATTR_NAME_SSD_CACHING_ALGO3_MAXCACHEVOL_BITS},
};

/// An unknown algorithm is taken for the second hashing one.
std::size_t rowOf(CachingAlgorithm algorithm)
{
    const bool isKnown = algorithm >= CachingAlgorithm::Hashing && algorithm <= CachingAlgorithm::Simple;
    return static_cast<std::size_t>(isKnown ? algorithm : CachingAlgorithm::Hashing2) - 1;
}

std::uint64_t blocksForBits(std::uint8_t bits)
{
    if (bits == 0)
        return 0;
    return bits >= kUnlimitedBits ? kUnlimitedBlocks : std::uint64_t{1} << bits;
}

/// A product that wrapped would turn a generous limit into a tight one.
std::uint64_t saturatingProduct(std::uint64_t units, std::uint64_t blocksPerUnit)
{
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    return units != 0 && blocksPerUnit > kLargest / units ? kLargest : units * blocksPerUnit;
}

} // namespace

CachingMemory::CachingMemory(const Core::Device& device)
{
    if (const auto controller = findController(device))
        loadCachingInfo(*controller);
}

CachingMemory CachingMemory::afterClearing(const Core::Device& device)
{
    CachingMemory memory(device);
    if (const auto controller = findController(device))
        memory.m_cachingMemoryAvailable += controller->GetNumber<std::uint32_t>(ATTR_NAME_SSD_CACHING_MEMORY_USED);
    return memory;
}

CachingMemory CachingMemory::withCacheVolume(std::uint64_t blocks, CachingAlgorithm algorithm,
                                             std::uint32_t lineBlocks) const
{
    CachingMemory left = *this;
    const std::uint64_t lines = lineBlocks != 0 ? blocks / lineBlocks : 0;
    const CachingAlgorithmInfo& info = infoOf(algorithm);
    const std::uint64_t available = m_cachingMemoryAvailable;
    const std::uint64_t held =
        std::min(saturatingProduct(lines, info.bytesPerCacheLine), available) + info.fixedHeaderBytes;
    left.m_cachingMemoryAvailable -= static_cast<std::uint32_t>(std::min(held, available));
    return left;
}

void CachingMemory::loadCachingInfo(const Core::Device& controller)
{
    for (const auto& record : kAlgorithmRecords) {
        const auto type = controller.GetNumber<std::uint8_t>(record.type);
        if (type == 0)
            continue;

        m_cachingInfo[rowOf(CachingAlgorithm{type})] = {
            .fixedHeaderBytes = controller.GetNumber<std::uint16_t>(record.fixedHeaderBytes),
            .bytesPerCacheLine = controller.GetNumber<std::uint8_t>(record.bytesPerCacheLine),
            .maxDataVolumeBits = controller.GetNumber<std::uint8_t>(record.maxDataVolumeBits),
            .maxCacheVolumeBits = controller.GetNumber<std::uint8_t>(record.maxCacheVolumeBits),
        };
    }
    m_cachingMemoryAvailable = controller.GetNumber<std::uint32_t>(ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE);
}

const CachingMemory::CachingAlgorithmInfo& CachingMemory::infoOf(CachingAlgorithm algorithm) const
{
    return m_cachingInfo[rowOf(algorithm)];
}

std::uint16_t CachingMemory::cachingMemoryUnits(CachingAlgorithm algorithm) const
{
    const CachingAlgorithmInfo& info = infoOf(algorithm);
    if (info.bytesPerCacheLine == 0 || m_cachingMemoryAvailable <= info.fixedHeaderBytes)
        return 0;
    return std::min((m_cachingMemoryAvailable - info.fixedHeaderBytes) / info.bytesPerCacheLine, kMostUnits);
}

std::uint64_t CachingMemory::cacheVolumeBlocksPerUnit(CachingAlgorithm algorithm) const
{
    return blocksForBits(infoOf(algorithm).maxCacheVolumeBits);
}

std::uint64_t CachingMemory::dataVolumeBlocksPerUnit(CachingAlgorithm algorithm) const
{
    return blocksForBits(infoOf(algorithm).maxDataVolumeBits);
}

std::uint64_t CachingMemory::maxCacheVolumeBlocks(CachingAlgorithm algorithm) const
{
    return std::min(saturatingProduct(cachingMemoryUnits(algorithm), cacheVolumeBlocksPerUnit(algorithm)),
                    2 * std::uint64_t{m_cachingMemoryAvailable});
}

std::uint64_t CachingMemory::maxDataVolumeBlocks(CachingAlgorithm algorithm) const
{
    return saturatingProduct(cachingMemoryUnits(algorithm), dataVolumeBlocksPerUnit(algorithm));
}

} // namespace Operations
