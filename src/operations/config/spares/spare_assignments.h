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

/// Whether the logical drives of the array that the controller gives spares to have the same ones. A change of the
/// spares writes them into one logical drive after the other, and one that stops between them leaves them with
/// different ones: then no one list of spares builds the array again. A logical drive that discovery has not read
/// counts as having the array's, and one whose RAID level could not be read does not count: it may take spares or not.
bool haveTheSameSpares(const Schema::Array& array, const Core::Device& controller);

/// Shows the spares of the array as unassigned drives. Changes the tree only.
void releaseSparesInTree(Schema::Array& array);

} // namespace Operations
