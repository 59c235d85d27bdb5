#pragma once

#include "core/operation_return.h"
#include "schema/visitors.h"

namespace Operations {

/// A RAID 0 drive has use for spares only under predictive spare rebuild. This writes its array's spares, or with
/// `clearSpares` none, into every such drive of the controller that has not failed. Stops sending at the first failure.
void rewriteSpareAssignments(Schema::ArrayController& controller, Core::OperationReturn& result, bool clearSpares);

/// Shows the spares of the array as unassigned drives. Changes the tree only.
void releaseSparesInTree(Schema::Array& array);

} // namespace Operations
