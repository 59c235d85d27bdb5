// SSD caching. The parameter of its commands is a sub-operation above a logical drive number.
#include "sim/bmic/volume/ssd_cache.h"

#include "commands/payloads/cache.h"
#include "sim/bmic/features.h"
#include "sim/bmic/hooks.h"
#include "sim/bmic/volume/configuration.h"
#include "sim/model/stored_state.h"

#include <bit>

namespace Sim {
namespace {

constexpr unsigned kSsdCacheIndex = 1;

enum SenseOperation : unsigned { kSettings = 0, kStatistics = 1, kMemory = 3 };
enum SetOperation : unsigned { kPair = 1, kDissolveByForce = 2, kDissolveSafely = 3, kChange = 5 };
enum CacheBits : std::uint8_t { kIsCache = 0x01, kIsPrimary = 0x02 };

constexpr std::uint32_t kCachingMemoryBytes = 512 << 20;
constexpr std::uint8_t kBytesPerLine = 16;
constexpr std::uint8_t kMaxCommands = 64;

template <unsigned Operation>
bool operationIs(const BmicRequest& request)
{
    return request.indexLow() == kSsdCacheIndex && request.parameter() >> 16 == Operation &&
           supports(request.controller, Feature::SsdCaching);
}

unsigned unitOf(const BmicRequest& request)
{
    return request.parameter() & 0xFFFF;
}

/// The cache volume of the pair that has the logical drive at either end; null without one.
const LogicalDrive* cacheVolumeOf(const Controller& controller, unsigned number)
{
    for (const LogicalDrive& drive : controller.logicalDrives) {
        const auto& primary = drive.state<SsdCache>().primary;
        if (primary && (drive.number == number || *primary == number))
            return &drive;
    }
    return nullptr;
}

/// Null unless the request names a cache volume that is paired.
SsdCache* addressedCache(const BmicRequest& request)
{
    const LogicalDrive* volume = cacheVolumeOf(request.controller, unitOf(request));
    return volume && volume->number == unitOf(request) ? &volume->state<SsdCache>() : nullptr;
}

Outcome noSuchPair()
{
    return rejected("the logical drive is not in a caching pair", kInvalidFieldInCdb);
}

Outcome senseSettings(BmicRequest& request)
{
    const SsdCache* cache = addressedCache(request);
    if (!cache)
        return noSuchPair();

    LU_CACHE_SENSE answer{};
    answer.wValidDataLength = offsetof(LU_CACHE_SENSE, reserved3) - sizeof(KV_WORD);
    answer.wPrimaryLUN = *cache->primary;
    answer.bCachingAlgorithm = cache->algorithm;
    answer.bWritePolicy = cache->writePolicy;
    answer.bRequestedWritePolicy = cache->writePolicy;
    answer.dwCacheLineSizeBlocks = cache->lineBlocks;
    answer.bMaxWriteCommands = cache->maxWriteCommands;
    answer.bMaxReadCommands = cache->maxReadCommands;
    answer.bWarmDepth = cache->warmDepth;
    return request.answerWith(answer);
}

Outcome senseStatistics(BmicRequest& request)
{
    const LogicalDrive* volume = cacheVolumeOf(request.controller, unitOf(request));
    if (!volume)
        return noSuchPair();

    const auto& cache = volume->state<SsdCache>();
    LU_CACHE_STATS answer{};
    answer.wValidDataLength = offsetof(LU_CACHE_STATS, reserved1) - sizeof(KV_WORD);
    answer.bCacheState = cache.condition;
    answer.dwDirtyCacheLines = cache.dirtyLines;
    answer.dwStartingDirtyCacheLines = cache.startingDirtyLines;
    return request.answerWith(answer);
}

std::uint32_t usedMemory(const Controller& controller)
{
    const std::uint16_t header = controller.state<Limits>().ssdCacheHeaderBytes;
    std::uint64_t bytes = 0;
    for (const LogicalDrive& drive : controller.logicalDrives) {
        if (const auto& cache = drive.state<SsdCache>(); cache.primary && cache.lineBlocks != 0)
            bytes += header + drive.blocks * drive.sectorsPerBlock() / cache.lineBlocks * kBytesPerLine;
    }
    return std::min<std::uint64_t>(bytes, kCachingMemoryBytes);
}

/// Offers the two hashing algorithms, with the same limits.
Outcome senseMemory(BmicRequest& request)
{
    LU_CACHE_RAM_INFO info{};
    info.wValidDataLength = offsetof(LU_CACHE_RAM_INFO, bAlgo2Type) - sizeof(KV_WORD);
    info.dwMemoryUsedForLUCacheBytes = usedMemory(request.controller);
    info.dwMemoryAvailableForLUCacheBytes = kCachingMemoryBytes - info.dwMemoryUsedForLUCacheBytes;
    info.bAlgo0Type = 1;
    info.bAlgo1Type = 2;
    info.bAlgo0BytesPerCacheLine = info.bAlgo1BytesPerCacheLine = kBytesPerLine;
    info.wAlgo0FixedHeaderSizeBytes = info.wAlgo1FixedHeaderSizeBytes =
        request.controller.state<Limits>().ssdCacheHeaderBytes;
    info.bAlgo0DataVolumesPerCacheVolume = info.bAlgo1DataVolumesPerCacheVolume = 1;
    info.bAlgo0MaxCacheVolumeSizeBits = info.bAlgo1MaxCacheVolumeSizeBits = 31;
    info.bAlgo0MaxDataVolumeSizeBits = info.bAlgo1MaxDataVolumeSizeBits = 40;
    return request.answerWith(info);
}

bool isValid(const LU_CACHE_CREATE& sent)
{
    const std::uint32_t line = sent.dwCacheLineSizeBlocks;
    return sent.bCachingAlgorithm >= 1 && sent.bCachingAlgorithm <= 4 && sent.bWritePolicy >= 1 &&
           sent.bWritePolicy <= 3 && std::has_single_bit(line) && line >= 32 && line <= 512 &&
           sent.bMaxWriteCommands <= kMaxCommands && sent.bMaxReadCommands <= kMaxCommands;
}

Outcome takeSettings(const LU_CACHE_CREATE& sent, SsdCache& cache)
{
    if (!isValid(sent))
        return rejected("a cache setting is out of range");

    cache.algorithm = sent.bCachingAlgorithm;
    cache.writePolicy = sent.bWritePolicy;
    cache.lineBlocks = sent.dwCacheLineSizeBlocks;
    cache.maxWriteCommands = sent.bMaxWriteCommands;
    cache.maxReadCommands = sent.bMaxReadCommands;
    cache.warmDepth = sent.bWarmDepth;
    return good();
}

bool wasMadeAsCache(const LogicalDrive& drive)
{
    return drive.state<VolumeSettings>().property & VolumeSettings::kCacheVolume;
}

Outcome pair(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const auto sent = request.payload<LU_CACHE_CREATE>();
    const LogicalDrive* volume = controller.findLogicalDrive(unitOf(request));
    const LogicalDrive* primary = controller.findLogicalDrive(sent.wPrimaryLUN);
    if (!volume || !primary || !wasMadeAsCache(*volume) || wasMadeAsCache(*primary))
        return rejected("a pair needs one cache volume and one data volume");
    if (cacheVolumeOf(controller, volume->number) || cacheVolumeOf(controller, primary->number))
        return rejected("one of the two is in a pair already");

    auto& cache = volume->state<SsdCache>();
    const Outcome outcome = takeSettings(sent, cache);
    if (outcome.isOk())
        cache.primary = primary->number;
    return outcome;
}

Outcome change(BmicRequest& request)
{
    SsdCache* cache = addressedCache(request);
    return cache ? takeSettings(request.payload<LU_CACHE_CREATE>(), *cache) : noSuchPair();
}

Outcome dissolve(BmicRequest& request)
{
    SsdCache* cache = addressedCache(request);
    if (!cache)
        return noSuchPair();
    *cache = {};

    // A machine file may have named it a cache volume only by pairing it.
    request.controller.findLogicalDrive(unitOf(request))->state<VolumeSettings>().property |=
        VolumeSettings::kCacheVolume;
    return good();
}

void showPair(const Controller& controller, const LogicalDrive& drive, LOGICAL_DRIVE_CONFIG& config)
{
    const LogicalDrive* volume = cacheVolumeOf(controller, drive.number);
    if (!volume)
        return;

    const auto& cache = volume->state<SsdCache>();
    const bool isCache = volume->number == drive.number;
    if (isCache)
        config.bLogicalDriveProperty |= VolumeSettings::kCacheVolume;
    config.bLUCacheBits = isCache ? kIsCache : kIsPrimary;
    config.wLUCacheOtherUnitNumber = isCache ? *cache.primary : volume->number;
    config.bLUCacheNumberOfPrimaryUnits = 1;
    config.bLUCacheState = cache.condition;
    config.bLUCacheCachingAlgorithm = cache.algorithm;
    config.bLUCacheWritePolicy = cache.writePolicy;
    *std::rbegin(config.bLUCacheAlgorithmDetails) = cache.warmDepth;
    config.dwCacheLineSizeBlocks = cache.lineBlocks;
    config.bLUMaxWriteCmds = cache.maxWriteCommands;
    config.bLUMaxReadCmds = cache.maxReadCommands;
}

void forgetPrimary(Controller& controller, unsigned number)
{
    if (const LogicalDrive* volume = cacheVolumeOf(controller, number))
        volume->state<SsdCache>() = {};
}

void followRenumbering(Controller& controller, const Numbers& newNumbers)
{
    for (const LogicalDrive& drive : controller.logicalDrives) {
        if (auto& primary = drive.state<SsdCache>().primary; primary && *primary < newNumbers.size())
            primary = newNumbers[*primary];
    }
}

const StoredState<LogicalDrive, SsdCache> kStored;
const AmendConfiguration kShowPair{showPair};
const OnVolumeDeleted kDeleted{forgetPrimary};
const OnVolumesRenumbered kRenumbered{followRenumbering};

const BmicCommands kCommands{
    {0xC0, Direction::Out, pair, sizeof(LU_CACHE_CREATE), operationIs<kPair>},
    {0xC0, Direction::Out, dissolve, 0, operationIs<kDissolveByForce>},
    {0xC0, Direction::Out, dissolve, 0, operationIs<kDissolveSafely>},
    {0xC0, Direction::Out, change, sizeof(LU_CACHE_CREATE), operationIs<kChange>},
    {0xC1, Direction::In, senseSettings, 0, operationIs<kSettings>},
    {0xC1, Direction::In, senseStatistics, 0, operationIs<kStatistics>},
    {0xC1, Direction::In, senseMemory, 0, operationIs<kMemory>},
};

} // namespace

void SsdCache::describe(Keys& keys)
{
    unsigned primaryFromOne = primary ? *primary + 1 : 0;
    keys("primary", primaryFromOne);
    primary = primaryFromOne != 0 ? std::optional(primaryFromOne - 1) : std::nullopt;

    keys("algorithm", algorithm);
    keys("writePolicy", writePolicy);
    keys("lineBlocks", lineBlocks);
    keys("maxWriteCommands", maxWriteCommands);
    keys("maxReadCommands", maxReadCommands);
    keys("warmDepth", warmDepth);
    keys("condition", condition);
    keys("dirtyLines", dirtyLines);
    keys("startingDirtyLines", startingDirtyLines);
}

} // namespace Sim
