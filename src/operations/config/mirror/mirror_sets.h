// Which drives of a mirrored array hold the same data. Both routines ask the controller.
#pragma once

#include "core/filter.h"
#include "schema/visitors.h"

namespace Operations {

/// Adds a class ATTR_NAME_UNIQUE_ID for each pair or set of three, in which all drives but the last are the default.
/// False when the sets cannot be read, or differ between the logical drives: the root then carries the reason instead,
/// which for a read that failed is not that they differ.
bool describeMirrorSets(Schema::Array& array, Core::Capability& root);

/// Refuses with that reason.
Core::FilterReturn checkMirrorSets(Schema::Array& array);

} // namespace Operations
