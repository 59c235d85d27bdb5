// The members of a logical drive's configuration that have to do with splitting and joining, and the commands that
// carry them. An edit that yields false found no place for a drive map: the configuration must not be sent.
#pragma once

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps/drive_map.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// The codes of `bBreakUpFlags`.
enum class MirrorRequest : std::uint8_t { Split = 1, Remirror = 2, Rollback = 14 };

/// The addressed logical drive stays on the other drives; a twin with the same data appears on these.
struct Split {
    std::uint16_t twinNumber;
    const DriveMap& twinDrives;
    bool hidesTwin;

    [[nodiscard]] bool applyTo(Schema::LogicalDrive::Configuration& configuration, DriveLimits limits) const;
};

/// The addressed logical drive becomes a mirror on these drives. The absorbed one is gone, with its data.
struct Join {
    std::uint16_t absorbedNumber;
    const DriveMap& drives;
    bool isThreeWay = false;
    MirrorRequest request = MirrorRequest::Remirror;

    [[nodiscard]] bool applyTo(Schema::LogicalDrive::Configuration& configuration, DriveLimits limits) const;
};

/// Writes the map and the number of the data drives.
[[nodiscard]] bool assignDataDrives(Schema::LogicalDrive::Configuration& configuration, const DriveMap& drives,
                                    DriveLimits limits);

/// Leaves the map of data drives only in the form that the controller uses.
[[nodiscard]] bool rewriteDataDrives(Schema::LogicalDrive::Configuration& configuration, DriveLimits limits);

/// Makes a logical drive visible, and neither a backup nor anybody's twin.
void clearBackupMarks(LOGICAL_DRIVE_CONFIG& config);

/// The last edit before a configuration is sent.
void stampVersion(Schema::LogicalDrive::Configuration& configuration, const Schema::Array& array);

template <typename Trait>
Core::OperationReturn sendConfiguration(Schema::Array& array, std::uint16_t number,
                                        const Schema::LogicalDrive::Configuration& configuration)
{
    Core::OperationReturn result;
    SetLogicalDriveCommand<Trait> command(number, configuration);
    executeAndReport(command, array, result);
    return result;
}

enum class SenseCaching { Usual, KeepOutOfCache };

Core::OperationReturn senseConfiguration(Schema::Array& array, std::uint16_t number,
                                         Schema::LogicalDrive::Configuration& configuration,
                                         SenseCaching caching = SenseCaching::Usual);

/// Senses a configuration, hands it to `edit`, and unless that yields false sends it with the command of `Trait`.
template <typename Trait, typename Edit>
Core::OperationReturn editConfiguration(Schema::Array& array, std::uint16_t number, Edit edit,
                                        SenseCaching caching = SenseCaching::Usual)
{
    Schema::LogicalDrive::Configuration configuration;
    if (auto sensed = senseConfiguration(array, number, configuration, caching); !sensed)
        return sensed;
    return edit(configuration) ? sendConfiguration<Trait>(array, number, configuration) : Core::failure();
}

} // namespace Operations
