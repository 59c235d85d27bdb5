#pragma once

// The standard pages of any SCSI device. Each function adds one structure to `parent`, or the status of its command.

#include "operations/diagnostics/dump/node.h"

class SCSIDevice;

namespace Operations::Diagnostics {

/// The unit serial number.
void dumpVPDPage80(SCSIDevice& device, const Node& parent);

/// The designators that identify the device.
void dumpVPDPage83(SCSIDevice& device, const Node& parent);

/// All mode pages, by ascending code.
void dumpModeSense10(SCSIDevice& device, const Node& parent);

} // namespace Operations::Diagnostics
