#pragma once

// Which physical drives can serve an array. These rules only read the tree; sizes are in blocks.

#include "commands/drive_maps/drive_map.h"
#include "core/device_queries.h"
#include "schema/visitors.h"

namespace Operations {

using PhysicalDrives = Core::Devices<Schema::PhysicalDrive>;

/// Those of the map that the controller at or above `device` has, in tree order.
PhysicalDrives drivesIn(const DriveMap& map, const Core::Device& device);

// The state of a drive

/// False for a drive that has failed, is not supported, or has to do with an erase.
bool isUsableDriveStatus(std::string_view status);

/// Its status is usable; and if it predicts its failure, the controller would not at once rebuild it onto a spare.
bool isFitToJoin(const Core::Device& drive, const Core::Device& controller);

bool isUnassigned(const Core::Device& drive);
bool isSolidStateInterface(std::string_view interface);

// Sizes

/// Without the controller's reserved area.
std::uint64_t netBlocks(const Core::Device& drive);
std::uint64_t netBlocksPerDrive(const Schema::Array& array);

/// What a drive must hold to join an array.
enum class RequiredSize {
    WholeDrive, ///< As much as each of the array's drives.
    UsedExtent, ///< Up to the end of its last logical drive.
};

std::uint64_t minimumDriveBlocks(const Schema::Array& array, RequiredSize size);

/// The drive holds all logical drives below `device`, an array or a controller, and is no larger than any of its
/// spares.
bool checkDriveFitsArray(const Core::Device& drive, const Core::Device& device);

/// Those of the array's spares that can stand by for these data drives: of `interface`, and no smaller than the
/// smallest of them. Each spare is judged alone, so that one that does not fit takes no other with it.
PhysicalDriveMap sparesThatFit(const Schema::Array& array, const DriveMap& dataDrives, std::string_view interface);

// Candidates, in tree order. The unassigned drives of a controller are worked out once for each state of the trees.

enum class DriveInterface {
    Same,  ///< That of the array, and its kind of magnetic recording.
    Other, ///< Any but that of the array.
};

/// The drives that are fit and large enough, whatever they are used for now.
PhysicalDrives collectCandidateDrives(const Schema::Array& array, RequiredSize size, DriveInterface interface);
PhysicalDrives collectUnassignedCandidateDrives(const Schema::Array& array, RequiredSize size,
                                                DriveInterface interface);

/// What a new array can be made of.
PhysicalDrives collectUnassignedDrives(const Core::Device& controller);

} // namespace Operations
