#pragma once

#include "os/requests.h"
#include "os/transport/node_handle.h"

namespace Core::SysMod {

using namespace Interface::SysMod::Command;

/// Sends the command to the device of the node itself. True when it was delivered; a command that the host adapter
/// lost (a timeout, a device that is gone) was not, and has the low-level status EIO.
[[nodiscard]] bool sendScsiGeneric(const NodeHandle& node, SCSIRequest& request);

/// How a CISS controller is reached through a bsg node. The transport status is the command status.
[[nodiscard]] bool sendCissOverBsg(const NodeHandle& node, SCSIRequest& request);

} // namespace Core::SysMod
