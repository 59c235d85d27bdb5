#include "operations/config/cache/ssd/cache_volume_arguments.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/array/logical_drive_codes.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::Capability;

namespace {

constexpr std::uint16_t kRequiredStripeSize = 16; // A level must allow it to carry a cache volume.
constexpr std::uint64_t kDataBlocksPerCacheBlock = 10;

// Lines outside this range are for debugging the firmware.
constexpr std::uint32_t kShortestLine = 64;
constexpr std::uint32_t kUsualLine = 128;
constexpr std::uint32_t kLongestLine = 256;

constexpr struct {
    std::string_view level;
    const char* enabledBy;
} kOptionalLevels[] = {
    {ATTR_VALUE_RAID_1, ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED},
    {ATTR_VALUE_RAID_10, ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED},
    {ATTR_VALUE_RAID_50, ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED},
    {ATTR_VALUE_RAID_6, ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED},
    {ATTR_VALUE_RAID_60, ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED},
};

bool allowsWriteBack(const Core::Device& controller, std::string_view level)
{
    return level != ATTR_VALUE_RAID_5 || !controller.IsAttributeFalse(ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED);
}

bool allowsWriteThrough(const Core::Device& controller, std::string_view level)
{
    return (level != ATTR_VALUE_RAID_5 && level != ATTR_VALUE_RAID_50) ||
           !controller.IsAttributeFalse(ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED);
}

bool carriesCacheVolumes(const Core::Device& controller, std::string_view level)
{
    if (controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "1"))
        return level == ATTR_VALUE_RAID_0;
    if (level == ATTR_VALUE_RAID_1ADM || level == ATTR_VALUE_RAID_10ADM)
        return false;

    for (const auto& optional : kOptionalLevels) {
        if (level == optional.level)
            return controller.IsAttributeTrue(optional.enabledBy);
    }
    return allowsWriteBack(controller, level) || allowsWriteThrough(controller, level);
}

/// What both the array and the caching memory have room for, at a level that the controller supports.
std::uint64_t largestCacheVolume(const Core::Device& controller, const CachingMemory& memory,
                                 const Schema::Array& array, const Capability& level)
{
    const RaidLayout layout{level.value(), static_cast<std::uint16_t>(array.GetDataDriveMap().count())};
    const Core::CapabilityPtr stripes = level.findClass(ATTR_NAME_STRIPE_SIZE);
    if (!carriesCacheVolumes(controller, layout.level) || !layout.isValid() || !stripes ||
        !stripes->findInstance(std::to_string(kRequiredStripeSize)) ||
        (layout.hasParity() && !layout.isStripeSafe(controller, kRequiredStripeSize)))
        return 0;

    const Geometry geometry{.stripeSize = Schema::LogicalDrive::GetMaxParityStripeSize(controller),
                            .sectorsPerTrack = kDefaultSectorsPerTrack,
                            .isCache = true};
    return std::min(
        maxLogicalDriveBlocks(array, dynamic_cast<const Schema::ArrayController*>(&controller), layout, geometry),
        memory.maxCacheVolumeBlocks(CachingAlgorithm::Hashing));
}

void addSizes(Capability& level, std::uint64_t room, std::uint64_t dataBlocks)
{
    const std::uint64_t largest = std::min(room, dataBlocks);
    const std::uint64_t usual =
        std::min(std::max(dataBlocks / kDataBlocksPerCacheBlock, kMinCacheVolumeBlocks), largest);
    level.addRange(ATTR_NAME_USEABLE_BLOCKS, Core::InstanceType::Block, kMinCacheVolumeBlocks, largest)
        .addInstance(std::to_string(usual), Core::kDefault);
}

} // namespace

void addCacheVolumeRaidCapability(const Schema::Array& cacheArray, const Core::Device& dataVolume, Capability& parent)
{
    if (const Core::DevicePtr controller = findController(cacheArray))
        addCacheVolumeRaidCapability(cacheArray, *controller, CachingMemory(*controller), dataVolume, parent);
}

void addCacheVolumeRaidCapability(const Schema::Array& cacheArray, Core::Device& controller,
                                  const CachingMemory& memory, const Core::Device& dataVolume, Capability& parent)
{
    const auto supportedLevels = supportedRaidLevels(controller);
    if (!supportedLevels)
        return;

    const auto levels = std::make_shared<CapabilityClass>(ATTR_NAME_RAID);
    for (const Core::CapabilityPtr& supported : supportedLevels->Children()) {
        const std::uint64_t room = largestCacheVolume(controller, memory, cacheArray, *supported);
        if (room < kMinCacheVolumeBlocks)
            continue;

        Capability& level = levels->addInstance(supported->value());
        addSizes(level, room, dataVolume.GetNumber(ATTR_NAME_USEABLE_BLOCKS));
        addCacheWritePolicyCapability(controller, supported->value(), level);
    }
    levels->defaultToLastInstance();
    if (levels->HasChildren())
        parent.AddCapability(levels);
}

void addCacheWritePolicyCapability(const Core::Device& controller, std::string_view level, Capability& parent)
{
    if (!controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "2"))
        return;

    Capability& policies = parent.addClass(ATTR_NAME_CACHE_WRITE_POLICY);
    if (allowsWriteBack(controller, level))
        policies.addInstance(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, Core::kDefault);
    if (allowsWriteThrough(controller, level))
        policies.addInstance(ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, {.isDefault = !policies.HasChildren()});
}

void addCacheLineSizeCapability(CachingAlgorithm algorithm, const Core::Device& controller, Capability& parent)
{
    const std::uint16_t longestPossible = CachingMemory(controller).cachingMemoryUnits(algorithm);
    Capability& sizes = parent.addClass(ATTR_NAME_CACHE_LINE_SIZE);
    for (const auto& [blocks, value] : Schema::kCacheLineSizes) {
        const bool isOrdinary = blocks >= kShortestLine && blocks <= kLongestLine;
        if (blocks <= longestPossible && (isOrdinary || Schema::capabilityMask().m_EnableMelvornDebug))
            sizes.addInstance(value, {.isDefault = blocks == kUsualLine});
    }
}

void addMaxLuCommandsCapability(Capability& parent)
{
    if (Schema::capabilityMask().m_EnablePLIMMasking)
        return;

    for (const char* name : {ATTR_NAME_MAX_LU_WRITE_COMMANDS, ATTR_NAME_MAX_LU_READ_COMMANDS}) {
        Capability& limit = parent.addRange(name, Core::InstanceType::Block, 0, kMostCacheCommands);
        limit.SetAttribute(ATTR_NAME_DEFAULT_VALUE, "0");
        limit.addInstance("0", Core::kDefault);
    }
}

} // namespace Operations
