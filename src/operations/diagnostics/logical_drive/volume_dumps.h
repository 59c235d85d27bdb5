#pragma once

// The structures of a logical drive. Each function adds one to `parent`, or the status of the command that failed to
// bring it.

#include "commands/drive_maps/drive_map.h"
#include "operations/diagnostics/dump/node.h"
#include "schema/visitors.h"

namespace Operations::Diagnostics {

/// Returns the members: the data drives and spares among drives 0 to 127, or none if the command failed.
DriveMap dumpLogicalDriveConfig(Schema::LogicalDrive& drive, const Node& parent);

void dumpLogicalDriveStatus(Schema::LogicalDrive& drive, const Node& parent, const DriveMap& members);

/// Adds nothing unless the drive has mirrors or parity groups, and its controller can split mirrors.
void dumpMirrorPairs(Schema::LogicalDrive& drive, const Node& parent, const DriveMap& members);

} // namespace Operations::Diagnostics
