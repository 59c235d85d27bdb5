#pragma once

#include "operations/diagnostics/dump/node.h"

class BMICDevice;

namespace Operations::Diagnostics {

/// Adds what the controller knows of the device with that number, be it a disk or not.
void dumpPhysicalDriveStatus(BMICDevice& device, const Node& parent, std::uint16_t deviceNumber);

} // namespace Operations::Diagnostics
