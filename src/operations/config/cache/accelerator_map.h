#pragma once

// Which logical drives use the controller's cache. The payload records those that do not, and has a flag for "none".

#include "commands/drive_maps/drive_map.h"
#include "common/copy_ptr.h"
#include "core/operation_return.h"
#include "schema/visitors.h"

struct CACHE_CONFIG_STATUS;

namespace Operations {

/// Whether the drive has a bit of its own in the map. Without its number it would stand for logical drive 0.
bool hasMapNumber(const Core::Device& drive);

/// Whether a caller may choose if the drive has the accelerator. For the others it follows from their role.
bool isCacheableLogicalDrive(const Core::Device& drive);

/// Some logical drive of the controller can use its cache.
bool hasCacheableLogicalDrive(const Core::Device& controller);

enum class Accelerated { NotByChoice, All };

/// Adds the drives that the tree shows with the accelerator: all, or only those that are not cacheable.
void addEnabledAcceleratorBits(const Core::Device& controller, DriveMap& accelerated, Accelerated which);

/// The drives that have the accelerator, and the unused numbers that are not marked as disabled.
LogicalDriveMap readAcceleratorMap(const Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits controller);

/// Gives the accelerator to exactly these drives. False when the payload has no place for the map: do not send it.
[[nodiscard]] bool storeAcceleratorMap(Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits controller,
                                       const DriveMap& accelerated);

/// Switches the accelerator for these logical drives. The others get what the tree shows for them, whatever the
/// controller has.
Core::OperationReturn applyArrayAcceleratorMap(Schema::ArrayController& controller, bool enable,
                                               const std::vector<std::uint16_t>& driveNumbers);

} // namespace Operations
