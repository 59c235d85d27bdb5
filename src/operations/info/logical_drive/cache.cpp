// What accelerates a logical drive: the controller's cache, an SSD cache, or the I/O bypass.
#include "commands/bmic/ssd_cache_commands.h"
#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "interface/vocabulary.h"
#include "operations/info/controller_features.h"
#include "operations/info/logical_drive/progress.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "operations/info/publishing.h"
#include "schema/array/logical_drive_codes.h"

using namespace Interface::Vocabulary;
using Core::Choice;
using Core::valueFor;
using Schema::LogicalDrive;

namespace Operations {
namespace {

constexpr Choice kCacheStates[] = {
    {1, ATTR_VALUE_LU_CACHE_STATE_GOOD},
    {2, ATTR_VALUE_LU_CACHE_STATE_LIMITED},
    {3, ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE},
    {4, ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE},
    {8, ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE},
    {16, ATTR_VALUE_LU_CACHE_STATE_DESTROYED},
    {32, ATTR_VALUE_LU_CACHE_STATE_FLUSHING},
    {64, ATTR_VALUE_LU_CACHE_STATE_CONFIGURING},
    {128, ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP},
};

constexpr Choice kRequestedWritePolicies[] = {
    {1, ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY},
    {2, ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH},
    {3, ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK},
};

constexpr Choice kWritePolicyReasons[] = {
    {0, ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK},
    {1, ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE},
    {4, ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED},
    {5, ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED},
};

bool isInPair(const LOGICAL_DRIVE_CONFIG& config)
{
    return config.bLUCacheBits & (LogicalDriveFlag::kCacheUnit | LogicalDriveFlag::kPrimaryUnit);
}

bool isPrimaryUnit(const LOGICAL_DRIVE_CONFIG& config)
{
    return config.bLUCacheBits & LogicalDriveFlag::kPrimaryUnit;
}

/// A controller that does not answer is taken not to cache the drive, and the read reports that it did not answer:
/// a capture that wrote the cache off as disabled would turn it off where it is applied.
bool usesControllerCache(LogicalDrive& drive, Core::OperationReturn& result)
{
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> cache;
    return executeAndReport(cache, drive, result) && cache.payload().bDisableFlag == 0 &&
           !CacheDisabledMap(drive, cache.buffer()).test(drive.GetDriveNumber());
}

/// A drive that claims both roles is the cache.
void publishPair(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    const bool isCache = config.bLUCacheBits & LogicalDriveFlag::kCacheUnit;
    const std::uint16_t own = drive.GetDriveNumber();
    const std::uint16_t other = config.wLUCacheOtherUnitNumber;

    drive.SetAttribute(ATTR_NAME_CACHING_ASSOCIATION,
                       isCache ? ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN : ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
    drive.SetAttribute(ATTR_NAME_CACHE_LUN, isCache ? own : other);
    drive.SetAttribute(ATTR_NAME_PRIMARY_LUN, isCache ? other : own);
    drive.SetAttribute(ATTR_NAME_CACHE_WRITE_POLICY, valueFor(Schema::kCacheWritePolicies, config.bLUCacheWritePolicy,
                                                              ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN));
}

void readCacheStatistics(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    SenseControllerCacheConfigStatistics sense(drive.GetDriveNumber());
    if (!sense.execute(drive))
        return;

    const std::uint32_t dirty = sense.payload().dwDirtyCacheLines;
    const std::uint32_t starting = sense.payload().dwStartingDirtyCacheLines;
    drive.SetAttribute(ATTR_NAME_LU_CACHE_STATE,
                       valueFor(kCacheStates, sense.payload().bCacheState, ATTR_VALUE_LU_CACHE_STATE_UNKNOWN));
    if (isInPair(config))
        drive.SetAttribute(ATTR_NAME_DIRTY_CACHE_LINES, std::to_string(dirty));
    if (starting != 0) {
        drive.SetAttribute(ATTR_NAME_STARTING_DIRTY_CACHE_LINES, std::to_string(starting));
        // A fraction, in spite of its name.
        drive.SetAttribute(ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT,
                           progressText((static_cast<double>(starting) - dirty) / starting));
    }
}

void readCacheSettings(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    drive.SetAttribute(ATTR_NAME_CACHE_ALGORITHM, valueFor(Schema::kCacheAlgorithms, config.bLUCacheCachingAlgorithm,
                                                           ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN));
    drive.SetAttribute(ATTR_NAME_CACHE_LINE_SIZE, config.dwCacheLineSizeBlocks.value());

    // The settings are kept with the cache unit. The first version of SSD caching has no requested policy in them.
    SenseControllerCacheConfigSettings sense(isPrimaryUnit(config) ? config.wLUCacheOtherUnitNumber.value()
                                                                   : drive.GetDriveNumber());
    if (!sense.execute(drive) || controllerHas(drive, ATTR_NAME_SSD_CACHING_VERSION, "1"))
        return;

    const LU_CACHE_SENSE& settings = sense.payload();
    drive.SetAttribute(ATTR_NAME_CACHE_WRITE_POLICY_STATUS, valueFor(kWritePolicyReasons, settings.bWritePolicyReason,
                                                                     ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN));
    drive.SetAttribute(ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED,
                       valueFor(kRequestedWritePolicies, settings.bRequestedWritePolicy,
                                ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN));
}

void readCachePair(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    readCacheStatistics(drive, config);

    // A destroyed cache has left its pair, though the primary unit still names it.
    const bool destroyed = drive.HasAttributeValue(ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_DESTROYED);
    if (destroyed ? isPrimaryUnit(config) : isInPair(config)) {
        publishPair(drive, config);
        readCacheSettings(drive, config);
    }
}

void readCachingAssociation(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    removeAttributes(drive, {ATTR_NAME_CACHING_ASSOCIATION, ATTR_NAME_PRIMARY_LUN, ATTR_NAME_CACHE_LUN,
                             ATTR_NAME_LU_CACHE_STATE, ATTR_NAME_CACHE_ALGORITHM, ATTR_NAME_CACHE_WRITE_POLICY,
                             ATTR_NAME_CACHE_LINE_SIZE, ATTR_NAME_DIRTY_CACHE_LINES,
                             ATTR_NAME_STARTING_DIRTY_CACHE_LINES, ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT});

    // A controller without SSD caching may still show the pair of drives that were moved to it from another.
    const bool supported = controllerHas(drive, ATTR_NAME_SSD_CACHING_SUPPORTED);
    const bool rolesValid = supported || config.dwFixedStructureLength > offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheBits);
    if (!rolesValid || config.bLUCacheBits == 0)
        drive.SetAttribute(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
    else if (supported)
        readCachePair(drive, config);
    else if (isInPair(config))
        publishPair(drive, config);
}

const char* acceleratorOf(const LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config, bool controllerCache)
{
    const bool ssdCache =
        drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
    if (controllerCache && !ssdCache)
        return ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE;
    if (config.bMoreUnitFlags & LogicalDriveFlag::kAcceleratedIOPath)
        return ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS;
    return ssdCache ? ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE
                    : ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED;
}

} // namespace

void ReadLogicalDriveInfo::readCacheAttributes(LogicalDrive& drive, const Configuration& config,
                                               Core::OperationReturn& result)
{
    const bool controllerCache = usesControllerCache(drive, result);
    drive.SetAttribute(ATTR_NAME_ARRAY_ACCELERATOR,
                       controllerCache ? ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED : ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);
    readCachingAssociation(drive, *config);
    drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, acceleratorOf(drive, *config, controllerCache));
}

} // namespace Operations
