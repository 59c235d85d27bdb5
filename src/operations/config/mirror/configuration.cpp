#include "operations/config/mirror/configuration.h"

#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"

namespace Operations {

using namespace LogicalDriveFlag;
using Schema::FaultTolerance;
using Configuration = Schema::LogicalDrive::Configuration;

namespace {

constexpr std::uint16_t codeOf(FaultTolerance mode)
{
    return static_cast<std::uint16_t>(mode);
}

} // namespace

bool Split::applyTo(Configuration& configuration, DriveLimits limits) const
{
    // What is sent describes the twin, which has one copy less than the source.
    LOGICAL_DRIVE_CONFIG& config = *configuration;
    const bool isThreeWay = config.wFaultToleranceMode == codeOf(FaultTolerance::TripleMirror);
    config.wFaultToleranceMode = codeOf(isThreeWay ? FaultTolerance::Mirror : FaultTolerance::None);
    config.bBreakUpFlags = static_cast<std::uint8_t>(MirrorRequest::Split);
    config.wOtherVolumeDriveNumber = twinNumber;
    config.dwOtherVolumeSignature = Schema::LogicalDrive::PackedTime(twinNumber);
    if (hidesTwin)
        config.bBIOSDisableFlag |= kHidden;
    return assignDataDrives(configuration, twinDrives, limits) && SpareDriveMap(limits).writeTo(configuration);
}

bool Join::applyTo(Configuration& configuration, DriveLimits limits) const
{
    LOGICAL_DRIVE_CONFIG& config = *configuration;
    config.wFaultToleranceMode = codeOf(isThreeWay ? FaultTolerance::TripleMirror : FaultTolerance::Mirror);
    if (isThreeWay)
        config.wDrivesConsumedForFaultTolerance = static_cast<std::uint16_t>(2 * drives.count() / 3);
    config.bBreakUpFlags = static_cast<std::uint8_t>(request);
    config.wOtherVolumeDriveNumber = absorbedNumber;
    config.dwOtherVolumeSignature = 0;
    return assignDataDrives(configuration, drives, limits);
}

bool assignDataDrives(Configuration& configuration, const DriveMap& drives, DriveLimits limits)
{
    configuration->wAssignedDrives = static_cast<std::uint16_t>(drives.count());
    return DataDriveMap(drives, limits).writeTo(configuration);
}

bool rewriteDataDrives(Configuration& configuration, DriveLimits limits)
{
    return DataDriveMap(limits, configuration).writeTo(configuration);
}

void clearBackupMarks(LOGICAL_DRIVE_CONFIG& config)
{
    assign(config.bBIOSDisableFlag, kHidden, false);
    assign(config.bLogicalDriveProperty, kSplitMirrorBackup, false);
    config.dwOtherVolumeSignature = 0;
    config.dwBackupTimestamp = 0;
}

void stampVersion(Configuration& configuration, const Schema::Array& array)
{
    if (const auto controller = findController(array))
        Schema::LogicalDrive::SetRequiredConfigVersion(*controller, array, configuration);
}

Core::OperationReturn senseConfiguration(Schema::Array& array, std::uint16_t number, Configuration& configuration,
                                         SenseCaching caching)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    sense.setNoCacheUpdate(caching == SenseCaching::KeepOutOfCache);
    if (executeAndReport(sense, array, result))
        configuration = sense.buffer();
    return result;
}

} // namespace Operations
