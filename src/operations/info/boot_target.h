#pragma once

#include "core/attribute_source.h"

#include <string_view>

namespace Operations {

/// Whether the controller boots, first or second, from the physical or logical drive with that identifier. An empty
/// one is never a target; nor is one of zeros, which is how a controller says that it has no boot volume.
bool isBootTarget(const Core::AttributeSource& controller, std::string_view identifier);

} // namespace Operations
