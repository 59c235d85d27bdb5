#pragma once

// What migrating and extending a logical drive both depend on.

#include "core/filter.h"
#include "schema/visitors.h"

namespace Operations {

/// It is a data volume, and its controller and that one's cache can transform it.
Core::FilterReturn checkCanTransform(Schema::LogicalDrive& drive);

/// The array is aligned and healthy, its logical drives stand on the same drives, and nothing of it is being erased.
Core::FilterReturn checkArrayCondition(Schema::Array& array, const Schema::LogicalDrive& drive);

} // namespace Operations
