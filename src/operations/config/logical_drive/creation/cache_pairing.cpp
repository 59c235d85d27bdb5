#include "operations/config/logical_drive/creation/cache_pairing.h"

#include "commands/bmic/ssd_cache_commands.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/logical_drive/caching_memory.h"
#include "schema/array/logical_drive.h"
#include "schema/array/logical_drive_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint32_t kDefaultLineBlocks = 128;
constexpr std::uint8_t kWarmDepth = 3;

std::optional<std::uint32_t> chosenCode(const Core::AttributeSource& arguments, const char* name,
                                        std::span<const Core::Choice> choices, std::uint32_t whenAbsent)
{
    return arguments.HasAttribute(name) ? Core::codeFor(choices, arguments.GetValueFor(name)) : whenAbsent;
}

void giveWriteCacheTo(Schema::LogicalDrive& primary, Core::OperationReturn& result)
{
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    if (!executeAndReport(sense, primary, result))
        return;

    LogicalDriveMap accelerated = readAcceleratorMap(sense.buffer(), primary);
    accelerated.set(primary.GetDriveNumber());

    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(sense.buffer());
    if (!storeAcceleratorMap(set.buffer(), primary, accelerated))
        result.SetFailure();
    set.payload().wWriteCacheSize = set.payload().wTotalMemorySize;
    set.payload().wReadCacheSize = 0;
    executeAndReport(set, primary, result);
}

/// A controller may take the new map and leave its cache disabled all the same.
void ensureCacheEnabled(BMICDevice& transport, Core::OperationReturn& result)
{
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    executeAndReport(sense, transport, result);
    if (!result || sense.payload().bDisableFlag == 0)
        return;

    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(sense.buffer());
    set.payload().bDisableFlag = 0;
    executeAndReport(set, transport, result);
}

} // namespace

Schema::LogicalDrive* findCacheablePrimary(const Core::Device& controller, std::string_view uniqueId)
{
    const auto drive = Core::descendant<Schema::LogicalDrive>(
        controller,
        {{ATTR_NAME_UNIQUE_ID, uniqueId}, {ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA}});
    if (!drive || drive->HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
        return nullptr;
    return drive.get();
}

std::optional<LU_CACHE_CREATE> cacheSettingsFrom(const Core::AttributeSource& arguments, const Core::Device& controller)
{
    const CachingAlgorithm usual = controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "1")
                                       ? CachingAlgorithm::Hashing
                                       : CachingAlgorithm::Hashing2;
    const auto algorithm =
        chosenCode(arguments, ATTR_NAME_CACHE_ALGORITHM, Schema::kCacheAlgorithms, static_cast<std::uint32_t>(usual));
    const auto lineBlocks =
        chosenCode(arguments, ATTR_NAME_CACHE_LINE_SIZE, Schema::kCacheLineSizes, kDefaultLineBlocks);
    const auto policy =
        chosenCode(arguments, ATTR_NAME_CACHE_WRITE_POLICY, Schema::kCacheWritePolicies, Schema::kWriteThrough);
    const std::uint64_t writeCommands = arguments.GetNumber(ATTR_NAME_MAX_LU_WRITE_COMMANDS);
    const std::uint64_t readCommands = arguments.GetNumber(ATTR_NAME_MAX_LU_READ_COMMANDS);
    if (!algorithm || !lineBlocks || !policy || writeCommands > kMostCacheCommands || readCommands > kMostCacheCommands)
        return std::nullopt;

    const CachingMemory memory(controller);
    const std::uint64_t blocks = arguments.GetNumber(ATTR_NAME_USEABLE_BLOCKS);
    if (blocks < kMinCacheVolumeBlocks || blocks > memory.maxCacheVolumeBlocks(usual))
        return std::nullopt;
    if (arguments.HasAttribute(ATTR_NAME_CACHE_LINE_SIZE) &&
        *lineBlocks > memory.cachingMemoryUnits(static_cast<CachingAlgorithm>(*algorithm)))
        return std::nullopt;

    LU_CACHE_CREATE settings{};
    settings.bCachingAlgorithm = *algorithm;
    settings.bWritePolicy = *policy;
    settings.dwCacheLineSizeBlocks = *lineBlocks;
    settings.bMaxWriteCommands = writeCommands;
    settings.bMaxReadCommands = readCommands;
    settings.bWarmDepth = kWarmDepth;
    return settings;
}

Core::OperationReturn createSSDCacheLun(Schema::LogicalDrive& primary, std::uint16_t cacheVolume,
                                        const LU_CACHE_CREATE& settings)
{
    Core::OperationReturn result;
    giveWriteCacheTo(primary, result);
    ensureCacheEnabled(primary, result);

    SetSSDCacheConfigCreate pair(cacheVolume);
    pair.payload() = settings;
    pair.payload().wPrimaryLUN = primary.GetDriveNumber();
    executeAndReport(pair, primary, result);
    return result;
}

} // namespace Operations
