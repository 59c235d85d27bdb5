#include "operations/config/cache/ssd/modify_ssd_caching.h"

#include "commands/bmic/ssd_cache_commands.h"
#include "core/device_queries.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/config/logical_drive/caching_memory.h"
#include "operations/registry/filters/cache_filters.h"
#include "schema/array/logical_drive_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

constexpr std::size_t kWarmDepthDetail = 11; // In bLUCacheAlgorithmDetails.

constexpr struct {
    const char* name;
    KV_BYTE LU_CACHE_CREATE::*member;
} kCommandLimits[] = {
    {ATTR_NAME_MAX_LU_WRITE_COMMANDS, &LU_CACHE_CREATE::bMaxWriteCommands},
    {ATTR_NAME_MAX_LU_READ_COMMANDS, &LU_CACHE_CREATE::bMaxReadCommands},
};

struct CachePair {
    LogicalDrive& primary;
    std::uint16_t cacheNumber;
};

/// Nothing when the drive is in no pair, or the other end is not known.
std::optional<CachePair> pairOf(LogicalDrive& drive)
{
    if (isPrimaryLun(drive) && drive.HasAttribute(ATTR_NAME_CACHE_LUN))
        return CachePair{drive, drive.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_LUN)};

    const auto primary = Core::descendant<LogicalDrive>(
        findController(drive), {{ATTR_NAME_DRIVE_NUMBER, drive.GetValueFor(ATTR_NAME_PRIMARY_LUN)}});
    if (isCacheLun(drive) && primary)
        return CachePair{*primary, drive.GetDriveNumber()};
    return std::nullopt;
}

LU_CACHE_CREATE presentSettings(const LOGICAL_DRIVE_CONFIG& configuration, const CachePair& pair)
{
    LU_CACHE_CREATE settings{};
    settings.bCachingAlgorithm = configuration.bLUCacheCachingAlgorithm;
    settings.bWritePolicy = configuration.bLUCacheWritePolicy;
    settings.wPrimaryLUN = pair.primary.GetDriveNumber();
    settings.dwCacheLineSizeBlocks = configuration.dwCacheLineSizeBlocks;
    settings.bWarmDepth = configuration.bLUCacheAlgorithmDetails[kWarmDepthDetail];
    return settings;
}

/// Of several bad arguments, names the last.
Core::OperationReturn applyArguments(const Core::DeviceOperation& request, LU_CACHE_CREATE& settings)
{
    Core::OperationReturn result;
    const std::string policy = request.getArgumentValue(ATTR_NAME_CACHE_WRITE_POLICY);
    if (const auto code = Core::codeFor(Schema::kCacheWritePolicies, policy))
        settings.bWritePolicy = *code;
    else if (request.hasArgument(ATTR_NAME_CACHE_WRITE_POLICY))
        result = Core::invalidArgument(ATTR_NAME_CACHE_WRITE_POLICY);

    for (const auto& [name, member] : kCommandLimits) {
        if (const std::uint64_t limit = request.getArgumentNumber(name); limit <= kMostCacheCommands)
            settings.*member = limit;
        else
            result = Core::invalidArgument(name);
    }
    return result;
}

bool hasFirstVersion(const Core::DevicePtr& controller)
{
    return controller && controller->HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "1");
}

bool hasCachingEnabled(const Core::DevicePtr& controller)
{
    return controller && controller->IsAttributeTrue(ATTR_NAME_SSD_CACHING_ENABLED);
}

} // namespace

Core::FilterReturn WriteManageSSDCaching::availability(LogicalDrive& drive) const
{
    const Core::DevicePtr controller = findControllerOrHBA(drive);
    const bool writesThrough =
        drive.HasAttributeValue(ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH);
    return Core::available()
        .refuseIf(hasFirstVersion(controller), ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                  "The SSD Caching version is 1 - cannot change the write policy")
        .refuseIf(!hasCachingEnabled(controller) && writesThrough, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "SSD Caching is not enabled and the write policy is writethrough")
        .require(isPrimaryLun(drive) || isCacheLun(drive), ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_VOLUME,
                 "The volume is not a primary or cache LUN")
        .require(checkCacheStateRead(drive))
        .require(drive.HasAnyAttributeValue(ATTR_NAME_LU_CACHE_STATE,
                                            {ATTR_VALUE_LU_CACHE_STATE_GOOD, ATTR_VALUE_LU_CACHE_STATE_FLUSHING}),
                 ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK, "The cache state is not good and is not flushing");
}

void WriteManageSSDCaching::describeArguments(LogicalDrive& drive, Core::Capability& root)
{
    Core::Capability& policies = root.addClass(ATTR_NAME_CACHE_WRITE_POLICY);
    const auto offer = [&](const char* policy, bool isDefault) {
        policies.addInstance(policy, {isDefault, drive.HasAttributeValue(ATTR_NAME_CACHE_WRITE_POLICY, policy)});
    };

    const Core::DevicePtr controller = findController(drive);
    if (!hasFirstVersion(controller) && hasCachingEnabled(controller))
        offer(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, /*isDefault=*/false);
    offer(ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, /*isDefault=*/true);
}

Core::OperationReturn WriteManageSSDCaching::visit(LogicalDrive& drive)
{
    const auto pair = pairOf(drive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(drive.GetDriveNumber());
    if (!pair || !sense.execute(drive))
        return Core::OperationReturn(ATTR_VALUE_STATUS_FAILED);

    SetSSDCacheChangeParameters change(pair->cacheNumber);
    change.payload() = presentSettings(sense.payload(), *pair);
    Core::OperationReturn result = applyArguments(*this, change.payload());
    executeAndReport(change, pair->primary, result);
    return result;
}

} // namespace Operations
