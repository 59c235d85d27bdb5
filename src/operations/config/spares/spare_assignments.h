#pragma once

#include "commands/drive_maps/drive_map.h"
#include "common/copy_ptr.h"
#include "core/operation_return.h"
#include "schema/visitors.h"

struct LOGICAL_DRIVE_CONFIG;

namespace Operations {

/// Replaces the spares in a sensed configuration. False when it has no room for its maps, and must not be sent.
[[nodiscard]] bool storeSpares(Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& configuration, const DriveMap& spares,
                               DriveLimits controller);

/// A RAID 0 drive has use for spares only under predictive spare rebuild. This writes its array's spares, or with
/// `clearSpares` none, into every such drive of the controller that has not failed. Stops sending at the first failure.
void rewriteSpareAssignments(Schema::ArrayController& controller, Core::OperationReturn& result, bool clearSpares);

/// Shows the spares of the array as unassigned drives. Changes the tree only.
void releaseSparesInTree(Schema::Array& array);

} // namespace Operations
