#pragma once

// The parts that devices play in caching, as the tree shows them.

#include "core/fwd.h"

namespace Operations {

/// A data volume that has an SSD cache.
bool isPrimaryLun(const Core::Device& drive);

/// The SSD cache of a data volume.
bool isCacheLun(const Core::Device& drive);

/// Made to be an SSD cache, whether or not it is paired.
bool isCacheVolume(const Core::Device& drive);

bool usesIoBypass(const Core::Device& drive);

/// Either end of an SSD cache pair.
bool isCachingLogicalDrive(const Core::Device& drive);

/// Some logical drive of the controller is either end of an SSD cache pair.
bool hasCachingLogicalDrives(const Core::Device& controller);

/// The controller is of a family that caches in memory of its own.
bool needsNoCacheBoard(const Core::Device& controller);

} // namespace Operations
