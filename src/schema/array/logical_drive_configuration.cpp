// The fields of a logical drive's configuration that every operation which writes one must get right.

#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/logical_drive_flags.h"
#include "common/timing.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

#include <initializer_list>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

using Configuration = LogicalDrive::Configuration;

constexpr std::uint64_t kLargest32BitValue = 0xFFFFFFFF;

constexpr std::uint8_t kGuiOptions = 8;
constexpr std::uint8_t kOldestFormatVersion = 4;
constexpr std::uint8_t kLatestFormatVersion = 16;

constexpr std::uint8_t kWriteBack = 3; // bLUCacheWritePolicy

bool hasExtendedFields(const Core::Device& device)
{
    const auto controller = findController(device);
    return controller && controller->HasAttributeValue(ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                                       ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
}

std::uint64_t sizeInBlocks(const LOGICAL_DRIVE_CONFIG& config)
{
    const DRIVE_PARAM_TABLE& table = config.logicalDriveParamTable;
    if (table.wMaxCylinders == LogicalDrive::MAX_CYLINDERS)
        return config.qwBigBlocksInLogicalDrive;
    return std::uint64_t{table.bMaxHeads} * table.bSectorsPerTrack * table.wMaxCylinders;
}

/// 0 for a configuration without stripes or data drives.
std::uint64_t blocksOnEachDrive(const LOGICAL_DRIVE_CONFIG& config, std::uint16_t driveCount)
{
    const std::string level =
        LogicalDrive::ToRAIDLevelValue(static_cast<std::uint8_t>(config.wFaultToleranceMode),
                                       config.bDataDistributionMode, config.wDrivesConsumedForFaultTolerance);

    // The count holds even where the level does not fit: until the controller has filled in the drives for fault
    // tolerance, a new two-drive mirror reads as RAID 10.
    std::uint16_t dataDrives = 0;
    LogicalDrive::GetDataDriveCount(level, driveCount, config.bNumberOfParityGroups, dataDrives);
    return LogicalDrive::ComputeBlocksPerDrive(sizeInBlocks(config), config.wDistribution, dataDrives);
}

std::uint8_t requiredVersion(const Core::Device& controller, const BMICDevice& transport,
                             const Configuration& configuration)
{
    const LOGICAL_DRIVE_CONFIG& config = *configuration;
    const DRIVE_PARAM_TABLE& table = config.logicalDriveParamTable;
    const std::uint64_t blocks = config.qwBigBlocksInLogicalDrive;

    const struct {
        std::uint8_t version;
        bool needed;
    } newestFirst[] = {
        {16, config.bLUCacheWritePolicy == kWriteBack},
        {15, config.bLogicalDriveAlignment != 0},
        {15, controller.HasAttributeValue(ATTR_NAME_ENCRYPTION_SUPPORTED, ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)},
        {14, (config.bMoreUnitFlags & LogicalDriveFlag::kAcceleratedIOPath) != 0},
        {13, (config.bLogicalDriveProperty & LogicalDriveFlag::kCacheVolume) != 0},
        {13, (config.bMoreUnitFlags & LogicalDriveFlag::kRoamingSpares) != 0},
        {11, (config.bLogicalDriveProperty & LogicalDriveFlag::kSplitMirrorBackup) != 0},
        {11, (config.bFastParityInitialization & LogicalDriveFlag::kRapidParityInit) != 0},
        {10, LogicalDrive::NeedsExtendedDriveFields(transport, configuration)},
        {9, blocks > LogicalDrive::MAX_LOGICAL_DRIVE_BOUNDARY},
        {8, blocks != 0 && table.bSectorsPerTrack == 32 && table.wMaxCylinders == LogicalDrive::MAX_CYLINDERS},
        {7, SpareDriveMap(transport, configuration).count() > 1},
        {5, blocks != 0},
    };
    for (const auto& [version, needed] : newestFirst) {
        if (needed)
            return version;
    }
    return kOldestFormatVersion;
}

struct BitField {
    int value;
    unsigned width;
};

/// The first field ends up in the highest bits.
std::uint32_t pack(std::initializer_list<BitField> fields)
{
    std::uint32_t packed = 0;
    for (const auto& [value, width] : fields)
        packed = packed << width | (static_cast<std::uint32_t>(value) & ((1U << width) - 1));
    return packed;
}

} // namespace

DriveExtent LogicalDrive::GetDataOffsetAndBlocksPerDrive(const Core::Device& device, const Configuration& configuration)
{
    DriveExtent extent{configuration->dwDataOffset, configuration->dwBlocksPerDrive};
    if (hasExtendedFields(device)) {
        if (extent.dataOffset == kSeeExtendedField)
            extent.dataOffset = configuration->qwExtendedOffsetToData;
        if (extent.blocksPerDrive == kSeeExtendedField)
            extent.blocksPerDrive = configuration->qwExtendedBlocksPerDrive;
    }
    return extent;
}

bool LogicalDrive::SetDataOffset(const Core::Device& device, Configuration& configuration, std::uint64_t dataOffset)
{
    if (dataOffset >= kSeeExtendedField && hasExtendedFields(device)) {
        configuration->dwDataOffset = kSeeExtendedField;
        configuration->qwExtendedOffsetToData = dataOffset;
        return true;
    }
    if (dataOffset > kLargest32BitValue)
        return false;
    configuration->dwDataOffset = static_cast<std::uint32_t>(dataOffset);
    return true;
}

void LogicalDrive::SetRequiredConfigVersion(const Core::Device& controller, const BMICDevice& transport,
                                            Configuration& configuration)
{
    configuration->bGUIMajorVer = 0;
    configuration->bGUIMinorVer = 0;
    configuration->bGUIOptions = kGuiOptions;
    configuration->bConfigModMajorVer = requiredVersion(controller, transport, configuration);
}

bool LogicalDrive::IsOfLaterConfigVersion(const LOGICAL_DRIVE_CONFIG& configuration)
{
    return configuration.bConfigModMajorVer > kLatestFormatVersion;
}

bool LogicalDrive::NeedsExtendedDriveFields(const BMICDevice& transport, const Configuration& configuration)
{
    const auto driveCount = static_cast<std::uint16_t>(DataDriveMap(transport, configuration).count());
    return configuration->qwExtendedOffsetToData > kLargest32BitValue ||
           blocksOnEachDrive(*configuration, driveCount) > kLargest32BitValue;
}

std::uint32_t LogicalDrive::BackupTimestamp()
{
    const std::tm now = Common::time().local();
    return pack({{now.tm_year + 1900, 12}, {now.tm_mon + 1, 4}, {now.tm_mday, 5}, {now.tm_hour, 5}, {now.tm_min, 6}});
}

std::uint32_t LogicalDrive::PackedTime(std::uint16_t tag)
{
    // Unlike the backup time stamp, this one counts months from 0.
    const std::tm now = Common::time().local();
    return pack({{tag, 6}, {now.tm_mon, 4}, {now.tm_mday, 5}, {now.tm_hour, 5}, {now.tm_min, 6}, {now.tm_sec, 6}});
}

} // namespace Schema
