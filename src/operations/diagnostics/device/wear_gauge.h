#pragma once

#include "operations/diagnostics/dump/node.h"

namespace Operations::Diagnostics {

/// Shows the wear and health attributes of a solid-state drive as if they were a structure. Sends nothing.
void dumpSsdWearGauge(const Core::Device& drive, const Node& parent);

} // namespace Operations::Diagnostics
