// Whether a controller can cache logical drives on SSDs, and at what cost in memory.
#include "commands/bmic/ssd_cache_commands.h"
#include "common/byte_view.h"
#include "interface/more/controller_info.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/readers.h"
#include "schema/capability_mask.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityBit kCachingSupported = featureBit(6, 0);
constexpr IdentityBit kCachingEnabled = featureBit(6, 7);
constexpr std::size_t kVersionByte = 7; // pbFeaturesSupported
constexpr std::uint8_t kFirstVersionWithRaid = 2;

constexpr IdentityFlag kCacheRaidLevels[] = {
    {ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, featureBit(6, 1)},
    {ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, featureBit(6, 2)},
    {ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, featureBit(6, 3)},
    {ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, featureBit(6, 4)},
};

constexpr std::size_t kDescriptorSize =
    offsetof(LU_CACHE_RAM_INFO, bAlgo1Type) - offsetof(LU_CACHE_RAM_INFO, bAlgo0Type);

/// A member of the algorithm descriptors, with its attribute for each of them.
struct AlgorithmProperty {
    std::size_t firstOffset;
    std::size_t width;
    const char* names[4];
};

constexpr AlgorithmProperty kAlgorithmProperties[] = {
    {offsetof(LU_CACHE_RAM_INFO, bAlgo0Type),
     sizeof(KV_BYTE),
     {ATTR_NAME_SSD_CACHING_ALGO0_TYPE, ATTR_NAME_SSD_CACHING_ALGO1_TYPE, ATTR_NAME_SSD_CACHING_ALGO2_TYPE,
      ATTR_NAME_SSD_CACHING_ALGO3_TYPE}},
    {offsetof(LU_CACHE_RAM_INFO, bAlgo0BytesPerCacheLine),
     sizeof(KV_BYTE),
     {ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE,
      ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE}},
    {offsetof(LU_CACHE_RAM_INFO, wAlgo0FixedHeaderSizeBytes),
     sizeof(KV_WORD),
     {ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE, ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE,
      ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE, ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE}},
    {offsetof(LU_CACHE_RAM_INFO, bAlgo0DataVolumesPerCacheVolume),
     sizeof(KV_BYTE),
     {ATTR_NAME_SSD_CACHING_ALGO0_DATAVOLS_PER_CACHEVOL, ATTR_NAME_SSD_CACHING_ALGO1_DATAVOLS_PER_CACHEVOL,
      ATTR_NAME_SSD_CACHING_ALGO2_DATAVOLS_PER_CACHEVOL, ATTR_NAME_SSD_CACHING_ALGO3_DATAVOLS_PER_CACHEVOL}},
    {offsetof(LU_CACHE_RAM_INFO, bAlgo0MaxCacheVolumeSizeBits),
     sizeof(KV_BYTE),
     {ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO1_MAXCACHEVOL_BITS,
      ATTR_NAME_SSD_CACHING_ALGO2_MAXCACHEVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO3_MAXCACHEVOL_BITS}},
    {offsetof(LU_CACHE_RAM_INFO, bAlgo0MaxDataVolumeSizeBits),
     sizeof(KV_BYTE),
     {ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS,
      ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS}},
};

void publishMemoryBudget(Controller& controller, const LU_CACHE_RAM_INFO& info)
{
    controller.SetAttribute(ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, info.dwMemoryAvailableForLUCacheBytes);
    controller.SetAttribute(ATTR_NAME_SSD_CACHING_MEMORY_USED, info.dwMemoryUsedForLUCacheBytes);

    const Common::ByteView bytes(Common::bytesOf(info));
    for (std::size_t algorithm = 0; algorithm < algorithmCount(info); ++algorithm) {
        for (const AlgorithmProperty& property : kAlgorithmProperties) {
            const std::size_t offset = property.firstOffset + algorithm * kDescriptorSize;
            controller.SetAttribute(property.names[algorithm], bytes.littleEndian(offset, property.width));
        }
    }
}

} // namespace

void readSSDCaching(Controller& controller, const Identity& identity)
{
    const bool supported = kCachingSupported.holdsFor(identity) && Schema::capabilityMask().m_BrantelSupport;
    controller.SetFlag(ATTR_NAME_SSD_CACHING_SUPPORTED, supported);
    controller.SetFlag(ATTR_NAME_SSD_CACHING_ENABLED, kCachingEnabled.holdsFor(identity));
    if (!supported)
        return;

    const std::uint8_t version = identity.pbFeaturesSupported[kVersionByte];
    controller.SetAttribute(ATTR_NAME_SSD_CACHING_VERSION, version);
    publishFlags(controller, identity, kCacheRaidLevels, version >= kFirstVersionWithRaid);

    SenseControllerCacheRamInfo sense;
    if (sense.execute(controller))
        publishMemoryBudget(controller, sense.payload());
}

} // namespace Operations::ControllerInfo
