#pragma once

#include "core/attribute_source.h"

#include <string>

namespace Operations {

/// An ATTR_VALUE_LOCATION_HINT_ term, from the drive's box and bay. One controller model has two bays on the system
/// board, which are told apart by their distance from the memory; every other drive has no hint.
std::string locationHint(const Core::AttributeSource& controller, const Core::AttributeSource& drive);

} // namespace Operations
