// How a logical drive is laid out and set up.

#include "operations/diagnostics/logical_drive/volume_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "core/choice.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;
using Schema::LogicalDrive;

constexpr BitRow kSurfaceAnalysisControl[] = {
    {0, ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED, None, ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED, None,
     ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY},
    {1, ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_DISABLED, None,
     ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED, None, ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR},
    {2, ATTR_VALUE_SURFACE_ANALYSIS_DISABLED, None, ATTR_VALUE_SURFACE_ANALYSIS_ENABLED, None,
     ATTR_NAME_SURFACE_ANALYSIS},
    {3, ATTR_VALUE_QUICK_REBUILD_DISABLED, None, ATTR_VALUE_QUICK_REBUILD_ENABLED, None, ATTR_NAME_QUICK_REBUILD},
    {4, ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_DISABLED, None,
     ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED, None,
     ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS},
    {5, ATTR_VALUE_READ_PROTECT_ENABLED, Warning, ATTR_VALUE_READ_PROTECT_DISABLED, None, ATTR_NAME_READ_PROTECT},
    {7, ATTR_VALUE_WRITE_PROTECT_ENABLED, Warning, ATTR_VALUE_WRITE_PROTECT_DISABLED, None, ATTR_NAME_WRITE_PROTECT},
};

constexpr BitRow kConfigurationFlags[] = {{0, ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP, Critical}};

constexpr BitRow kBootSupport[] = {{0, ATTR_VALUE_BOOT_SUPPORT_DISABLED, None, ATTR_VALUE_BOOT_SUPPORT_ENABLED}};

constexpr BitRow kCacheFlags[] = {
    {0, ATTR_VALUE_LU_CACHE_FLAGS_CACHE_LU},
    {1, ATTR_VALUE_LU_CACHE_FLAGS_PRIMARY_LU},
    {2, ATTR_VALUE_LU_CACHE_FLAGS_DIRTY_DATA},
};

constexpr BitRow kCacheStates[] = {
    {0, ATTR_VALUE_LU_CACHE_STATE_GOOD},
    {1, ATTR_VALUE_LU_CACHE_STATE_LIMITED},
    {2, ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE},
    {3, ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE},
    {4, ATTR_VALUE_LU_CACHE_STATE_DESTROYED},
    {5, ATTR_VALUE_LU_CACHE_STATE_FLUSHING},
    {6, ATTR_VALUE_LU_CACHE_STATE_CONFIGURING},
    {7, ATTR_VALUE_LU_CACHE_STATE_CONFIG_FAILED},
};

constexpr BitTable kBitTables[] = {
    {"bSurfaceAnalysisControl", ATTR_NAME_SURFACE_ANALYSIS, kSurfaceAnalysisControl},
    {"bConfigurationFlags", ATTR_NAME_STATE, kConfigurationFlags},
    {"bBIOSDisableFlag", ATTR_NAME_BOOT_SUPPORT, kBootSupport},
    {"bLUCacheBits", ATTR_NAME_LU_CACHE_FLAGS, kCacheFlags},
    {"bLUCacheState", ATTR_NAME_LU_CACHE_STATE, kCacheStates},
};

constexpr Core::Choice kCachingAlgorithms[] = {
    {1, ATTR_VALUE_LU_CACHING_ALGORITHM_HASHING_LRU},
    {2, ATTR_VALUE_LU_CACHING_ALGORITHM_ONE_LINE},
    {3, ATTR_VALUE_LU_CACHING_ALGORITHM_REGIONAL},
    {4, ATTR_VALUE_LU_CACHING_ALGORITHM_SIMPLE_LRU},
};

constexpr Core::Choice kWritePolicies[] = {
    {1, ATTR_VALUE_LU_CACHE_WRITE_POLICY_READ_ONLY},
    {2, ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH},
    {3, ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_SAFE},
    {4, ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_UNSAFE},
    {5, ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH_NO_LOADS},
};

template <const auto& Choices>
std::optional<Meaning> chosenFrom(std::uint64_t code, const StructureView&)
{
    if (const char* value = Core::valueFor(Choices, code, nullptr))
        return Meaning{value};
    return std::nullopt;
}

/// The high byte of the mode takes no part.
std::optional<Meaning> raidLevel(std::uint64_t mode, const StructureView& config)
{
    return Meaning{LogicalDrive::ToRAIDLevelValue(static_cast<std::uint8_t>(mode),
                                                  config.valueOf("bDataDistributionMode"),
                                                  config.valueOf("wDrivesConsumedForFaultTolerance"))};
}

constexpr ValueRow kValues[] = {
    {"bDataDistributionMode", ATTR_NAME_DATA_DISTRIBUTION_MODE, convertedBy<LogicalDrive::ToDataDistributionModeValue>},
    {"wFaultToleranceMode", ATTR_NAME_RAID, raidLevel},
    {"bDriveTypeMixFlag", ATTR_NAME_DRIVE_TYPE_MIXING, convertedBy<Schema::Array::ToDriveTypeMixingValue>},
    {"bLUCacheCachingAlgorithm", ATTR_NAME_LU_CACHING_ALGORITHM, chosenFrom<kCachingAlgorithms>},
    {"bLUCacheWritePolicy", ATTR_NAME_LU_CACHE_WRITE_POLICY, chosenFrom<kWritePolicies>},
};

constexpr DriveArray kDataDrives{"pbBigDriveAssignmentMap", kFixedMember, DriveKind::Physical, Entry::Bit,
                                 Select::NonZero};
constexpr DriveArray kSpares{"pbBigSpareAssignmentMap", kFixedMember, DriveKind::Physical, Entry::Bit, Select::NonZero};

constexpr DriveArray kMaps[] = {
    kDataDrives,
    kSpares,
    {"bExtendedDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap", DriveKind::Physical, Entry::Bit,
     Select::NonZero},
    {"bExtendedSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap", DriveKind::Physical, Entry::Bit,
     Select::NonZero},
};

} // namespace

DriveMap dumpLogicalDriveConfig(LogicalDrive& drive, const Node& parent)
{
    const auto config =
        dumpCommand(SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>(drive.GetDriveNumber()), drive,
                    "LOGICAL_DRIVE_CONFIG", parent);
    if (!config)
        return {};
    decodeBits(*config, kBitTables);
    decodeValues(*config, kValues);
    dumpDriveArrays(*config, kMaps, {drive});

    DriveMap members = readDriveMap(*config, kDataDrives, drive);
    members |= readDriveMap(*config, kSpares, drive);
    return members;
}

} // namespace Operations::Diagnostics
