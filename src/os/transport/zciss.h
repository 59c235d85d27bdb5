#pragma once

#include "os/device_address.h"
#include "os/requests.h"
#include "os/transport/node_handle.h"

/// Commands to a CISS array controller and the devices behind it. True means delivered.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

/// The timeout is brought into the driver's range of 30 to 600 seconds. At most 32 bytes of sense data come back.
[[nodiscard]] bool zcissPassthrough(const NodeHandle& node, const LunAddress& lun, SCSIRequest& request);

/// A message is a CDB alone, and has a command status but no SCSI status.
[[nodiscard]] bool zcissMessage(const NodeHandle& node, const LunAddress& lun, SCSIRequest& request);

/// Whether a delivered command was carried out. Moving fewer or more bytes than the buffer holds is no failure.
bool isCommandDone(std::uint16_t commandStatus, std::uint8_t scsiStatus);

} // namespace Core::SysMod
