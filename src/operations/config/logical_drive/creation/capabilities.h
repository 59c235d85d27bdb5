#pragma once

#include "core/fwd.h"
#include "schema/visitors.h"

namespace Operations {

/// The arguments of a creation on the array. They nest as they depend on each other: RAID level, parity groups, stripe
/// size, sectors, size. A value is offered only if some size remains possible under it.
void describeCreationArguments(Schema::Array& array, Core::Capability& root);

/// The same for an array that `controller` is to have: one that is planned outside the tree, without a logical drive.
void describeCreationArguments(Schema::Array& array, Schema::ArrayController& controller, Core::Capability& root);

} // namespace Operations
