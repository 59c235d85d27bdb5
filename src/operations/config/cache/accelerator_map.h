#pragma once

// Which logical drives use the controller's cache. The payload records those that do not, and has a flag for "none".

#include "commands/drive_maps/drive_map.h"
#include "common/copy_ptr.h"

struct CACHE_CONFIG_STATUS;

namespace Operations {

/// The drives that have the accelerator, and the unused numbers that are not marked as disabled.
LogicalDriveMap readAcceleratorMap(const Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits controller);

/// Gives the accelerator to exactly these drives. False when the payload has no place for the map: do not send it.
[[nodiscard]] bool storeAcceleratorMap(Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits controller,
                                       const DriveMap& accelerated);

} // namespace Operations
