#include "operations/config/cache/caching_algorithms.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "schema/capability_mask.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint16_t kFewestMemoryUnits = 64;

} // namespace

std::vector<CachingAlgorithm> loadSupportedAlgorithms(const Core::Device& controller)
{
    const CachingAlgorithm hashing = controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "2")
                                         ? CachingAlgorithm::Hashing2
                                         : CachingAlgorithm::Hashing;
    if (Schema::capabilityMask().m_EnableMelvornDebug)
        return {hashing, CachingAlgorithm::Simple, CachingAlgorithm::Regional};
    return {hashing};
}

std::uint64_t maxSupportedDataVolumeBlocks(const Core::Device& controller)
{
    return maxSupportedDataVolumeBlocks(controller, CachingMemory(controller));
}

std::uint64_t maxSupportedDataVolumeBlocks(const Core::Device& controller, const CachingMemory& memory)
{
    std::uint64_t largest = 0;
    for (const CachingAlgorithm algorithm : loadSupportedAlgorithms(controller)) {
        if (memory.cachingMemoryUnits(algorithm) >= kFewestMemoryUnits)
            largest = std::max(largest, memory.maxDataVolumeBlocks(algorithm));
    }
    return largest;
}

} // namespace Operations
