// How a controller's cache memory is divided, and how much of it a transformation may borrow.
#include "operations/info/controller/cache_sizes.h"

#include "commands/payloads/cache.h"
#include "common/capacity.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityBit kLargeTransformationMemory = controllerFlag(2);
constexpr std::uint32_t kSmallTransformationMemory = 0xFFFF; // Blocks.

constexpr unsigned kShiftBits = 0x1F;

/// Read and write percentages that add up to no more than this have not been set: the sizes tell the ratio.
constexpr unsigned kLargestIncompleteRatio = 98;

/// The first firmware of a model that does something right.
struct FirmwareFix {
    const char* model;
    float version;
};

constexpr FirmwareFix kTransformationMemoryFixes[] = {{ATTR_VALUE_CONTROLLER_NAME_LOMBRAK, 1.22F}};

constexpr FirmwareFix kSurfaceAnalysisFixes[] = {
    {ATTR_VALUE_CONTROLLER_NAME_ZENTHARO, 1.74F}, {ATTR_VALUE_CONTROLLER_NAME_OLMATH, 1.74F},
    {ATTR_VALUE_CONTROLLER_NAME_TOLBRIC, 5.18F},  {ATTR_VALUE_CONTROLLER_NAME_VELTRIM, 5.18F},
    {ATTR_VALUE_CONTROLLER_NAME_ROVENTA, 5.18F},  {ATTR_VALUE_CONTROLLER_NAME_LOMBRAK, 2.02F},
    {ATTR_VALUE_CONTROLLER_NAME_QUELMAR, 5.18F},
};

bool lacksFix(const Controller& controller, std::span<const FirmwareFix> fixes)
{
    const float version = stringToFloat(controller.GetValueFor(ATTR_NAME_FIRMWARE_VERSION));
    return std::any_of(fixes.begin(), fixes.end(), [&](const FirmwareFix& fix) {
        return controller.HasAttributeValue(ATTR_NAME_CONTROLLER_NAME, fix.model) && version < fix.version;
    });
}

std::uint32_t batteryBackedBlocks(const CACHE_CONFIG_STATUS& cache)
{
    return inBlocks(cache, cache.wTotalMemorySize) - inBlocks(cache, cache.wNonBatteryBackedMemorySize);
}

std::uint32_t expansionBlocks(const Controller& controller)
{
    return static_cast<std::uint32_t>(controller.GetExpansionAbilities() * kBlocksPerKibibyte);
}

bool hasPercentages(const CACHE_CONFIG_STATUS& cache)
{
    return unsigned{cache.bPercentReadCache} + cache.bPercentWriteCache > kLargestIncompleteRatio;
}

void publishSizes(Controller& controller, const CACHE_CONFIG_STATUS& cache, bool isSplit)
{
    if (!isSplit)
        controller.SetAttribute(ATTR_NAME_CACHE_SIZE_TOTAL, inBlocks(cache, cache.wTotalMemorySize));
    if (isSplit || !hasPercentages(cache)) {
        controller.SetAttribute(ATTR_NAME_CACHE_SIZE_READ, inBlocks(cache, cache.wReadCacheSize));
        controller.SetAttribute(ATTR_NAME_CACHE_SIZE_WRITE, inBlocks(cache, cache.wWriteCacheSize));
    }
    controller.SetAttribute(ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, inBlocks(cache, cache.wNonBatteryBackedMemorySize));
    controller.SetAttribute(ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, batteryBackedBlocks(cache));
    controller.SetFlag(ATTR_NAME_CACHE_HAS_BBWC, batteryBackedBlocks(cache) != 0);
}

/// The memory of a cache board in which a transformation would survive a loss of power.
std::uint32_t safeBlocks(const Controller& controller, const CACHE_CONFIG_STATUS& cache)
{
    if (cache.wBatteryCount == 0)
        return controller.GetExpansionAbilityFlag() ? expansionBlocks(controller) : 0;
    if (!controller.HasAttributeValue(ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK))
        return 0;
    return controller.HasExpansionAbilities() ? expansionBlocks(controller) : batteryBackedBlocks(cache);
}

void publishTransformationMemory(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity)
{
    if (!cache.bBoardPresent) {
        controller.SetAttribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE, expansionBlocks(controller));
        controller.SetFlag(ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, controller.GetExpansionAbilityFlag());
        return;
    }

    const std::uint32_t blocks = safeBlocks(controller, cache);
    const bool mayBeLarge =
        kLargeTransformationMemory.holdsFor(identity) && !lacksFix(controller, kTransformationMemoryFixes);
    controller.SetAttribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE,
                            mayBeLarge ? blocks : std::min(blocks, kSmallTransformationMemory));
}

/// In steps of five percent that add up to 100, so that a captured ratio can be applied. Nothing for 0 to 0.
std::optional<std::string> ratioOf(unsigned read, unsigned write)
{
    const unsigned whole = read + write;
    if (whole == 0)
        return std::nullopt;
    const unsigned readPercent = RoundToMultipleOfFive(static_cast<std::uint8_t>((100 * read + whole / 2) / whole));
    return "ATTR_VALUE_CACHE_RATIO_" + std::to_string(readPercent) + "_" + std::to_string(100 - readPercent);
}

std::string defaultRatio(const CACHE_CONFIG_STATUS& cache)
{
    if (cache.wNonBatteryBackedMemorySize == cache.wTotalMemorySize)
        return ATTR_VALUE_CACHE_RATIO_100_0;
    return ratioOf(cache.bDefaultPercentReadCache, cache.bDefaultPercentWriteCache)
        .value_or(ATTR_VALUE_CACHE_RATIO_50_50);
}

void readCacheRatio(Controller& controller, const Identity& identity, const CACHE_CONFIG_STATUS& cache)
{
    std::optional<std::string> ratio;
    if (hasPercentages(cache))
        ratio = ratioOf(cache.bPercentReadCache, cache.bPercentWriteCache);
    else if (configuredLogicalDrives(identity) != 0)
        ratio = ratioOf(cache.wReadCacheSize, cache.wWriteCacheSize);

    controller.SetAttribute(ATTR_NAME_DEFAULT_CACHE_RATIO, defaultRatio(cache));
    controller.SetAttribute(ATTR_NAME_CACHE_RATIO, ratio.value_or(defaultRatio(cache)));
}

} // namespace

std::uint32_t inBlocks(const CACHE_CONFIG_STATUS& cache, std::uint32_t size)
{
    // The controller's arithmetic is 32-bit, and so wraps.
    return static_cast<std::uint32_t>((size << (cache.bMemorySizeShiftFactor & kShiftBits)) * kBlocksPerKibibyte);
}

void readCacheSizes(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity)
{
    removeAttributes(controller,
                     {ATTR_NAME_CACHE_SIZE_READ, ATTR_NAME_CACHE_SIZE_WRITE, ATTR_NAME_CACHE_SIZE_TOTAL,
                      ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, ATTR_NAME_CACHE_RATIO});
    publishTransformationMemory(controller, cache, identity);

    // A split cache needs no board.
    const bool isSplit = kSplitCache.holdsFor(identity);
    if (!cache.bBoardPresent && !isSplit)
        return;

    publishSizes(controller, cache, isSplit);
    controller.SetFlag(ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, lacksFix(controller, kSurfaceAnalysisFixes));
    if (!controller.HasAnyAttributeValue(ATTR_NAME_CONTROLLER_NAME, {ATTR_VALUE_CONTROLLER_NAME_MERRADO_LSI,
                                                                     ATTR_VALUE_CONTROLLER_NAME_MERRADO_AHCI}))
        readCacheRatio(controller, identity, cache);
}

} // namespace Operations::ControllerInfo
