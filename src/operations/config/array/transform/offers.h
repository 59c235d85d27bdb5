#pragma once

#include "core/fwd.h"
#include "schema/visitors.h"

namespace Operations {

/// Adds the class ATTR_NAME_TRANSFORMATION_TYPE, unless the array allows none. Below each transformation are the drives
/// that it can take, and how many; the first one is the default.
void describeTransformations(Schema::Array& array, Core::Capability& root);

} // namespace Operations
