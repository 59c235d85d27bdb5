// The health logs of solid-state drives, in each command set. A command that fails leaves its attributes unpublished.
#pragma once

#include "core/attribute_source.h"

class ATADevice;
class NVMEDevice;
class SCSIDevice;

namespace Operations {

void readScsiLogPages(Core::AttributeSource& drive, SCSIDevice& transport);
void readAtaLogs(Core::AttributeSource& drive, ATADevice& transport);

/// Where NVMe commands do not get through, the adapter's translation to SCSI yields at least the temperature.
void readNvmeHealthLog(Core::AttributeSource& drive, NVMEDevice& transport, SCSIDevice& translation);

} // namespace Operations
