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

constexpr std::uint8_t kWarmDepth = 3;

/// The code of the argument's value, into `field`. A value without one names the argument in `result`, and leaves the
/// field as it was.
template <typename Field>
void takeChoice(const Core::AttributeSource& arguments, const char* name, std::span<const Core::Choice> choices,
                Field& field, Core::OperationReturn& result)
{
    if (!arguments.HasAttribute(name))
        return;
    if (const auto code = Core::codeFor(choices, arguments.GetValueFor(name)))
        field = static_cast<Field>(*code);
    else
        setArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, name, result);
}

void takeCommandCount(const Core::AttributeSource& arguments, const char* name, std::uint8_t& field,
                      Core::OperationReturn& result)
{
    if (!arguments.HasAttribute(name))
        return;
    // Read whole, so that a count past 255 is refused rather than taken modulo 256.
    if (const std::uint64_t count = arguments.GetNumber(name); count <= kMostCacheCommands)
        field = static_cast<std::uint8_t>(count);
    else
        setArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, name, result);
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

CachingAlgorithm usualCachingAlgorithm(const Core::Device& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "1") ? CachingAlgorithm::Hashing
                                                                            : CachingAlgorithm::Hashing2;
}

LU_CACHE_CREATE cacheSettingsFrom(const Core::AttributeSource& arguments, const Core::Device& controller,
                                  Core::OperationReturn& result)
{
    const CachingAlgorithm usual = usualCachingAlgorithm(controller);
    LU_CACHE_CREATE settings{};
    settings.bCachingAlgorithm = static_cast<std::uint8_t>(usual);
    settings.bWritePolicy = Schema::kWriteThrough;
    settings.dwCacheLineSizeBlocks = kDefaultCacheLineBlocks;
    settings.bWarmDepth = kWarmDepth;

    // Every argument is checked, so that the result names the last bad one.
    const CachingMemory memory(controller);
    takeChoice(arguments, ATTR_NAME_CACHE_ALGORITHM, Schema::kCacheAlgorithms, settings.bCachingAlgorithm, result);
    if (arguments.HasAttribute(ATTR_NAME_CACHE_LINE_SIZE)) {
        takeChoice(arguments, ATTR_NAME_CACHE_LINE_SIZE, Schema::kCacheLineSizes, settings.dwCacheLineSizeBlocks,
                   result);
        if (settings.dwCacheLineSizeBlocks >
            memory.cachingMemoryUnits(static_cast<CachingAlgorithm>(settings.bCachingAlgorithm)))
            setArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_CACHE_LINE_SIZE, result);
    }
    takeChoice(arguments, ATTR_NAME_CACHE_WRITE_POLICY, Schema::kCacheWritePolicies, settings.bWritePolicy, result);
    takeCommandCount(arguments, ATTR_NAME_MAX_LU_WRITE_COMMANDS, settings.bMaxWriteCommands, result);
    takeCommandCount(arguments, ATTR_NAME_MAX_LU_READ_COMMANDS, settings.bMaxReadCommands, result);

    const std::uint64_t blocks = arguments.GetNumber(ATTR_NAME_USEABLE_BLOCKS);
    if (blocks < kMinCacheVolumeBlocks || blocks > memory.maxCacheVolumeBlocks(usual))
        setArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_USEABLE_BLOCKS, result);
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
