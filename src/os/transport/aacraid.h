#pragma once

#include "os/device_address.h"
#include "os/requests.h"
#include "os/transport/node_handle.h"

/// Commands through the management node of an aacraid controller. True means that its firmware took the command.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

/// Refuses a CDB of more than 16 bytes, and a direction other than None without data. The timeout is not passed on.
[[nodiscard]] bool sendAacRawSrb(const NodeHandle& node, const ScsiAddress& target, SCSIRequest& request);

// To a device behind the controller, wrapped in a vendor command to the controller's virtual device.

[[nodiscard]] bool sendAacCsmiSsp(const NodeHandle& node, const ScsiAddress& controller, const LunAddress& lun,
                                  SCSIRequest& request);
[[nodiscard]] bool sendAacCsmiSmp(const NodeHandle& node, const ScsiAddress& controller, SMPRequest& request);

} // namespace Core::SysMod
