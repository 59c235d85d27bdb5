#pragma once

#include "operations/diagnostics/dump/node.h"

class BMICDevice;

namespace Operations::Diagnostics {

/// Adds what the controller knows of one box on one of its ports. The box comes first, as it does on the wire.
void dumpBusParameters(BMICDevice& device, const Node& parent, std::uint8_t box, std::uint8_t port);

} // namespace Operations::Diagnostics
