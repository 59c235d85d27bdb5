#pragma once

#include "commands/drive_maps/drive_map.h"
#include "core/operation_return.h"
#include "schema/visitors.h"

namespace Operations {

/// Mirrors a RAID 0 array onto as many free drives without a transformation: each logical drive in turn gets an empty,
/// hidden double on them, which it then absorbs as if the two had been split. Those before a failure stay mirrored.
Core::OperationReturn remirrorThroughTemporaryDrives(Schema::Array& array, const DriveMap& newDrives);

} // namespace Operations
