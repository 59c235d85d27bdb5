#pragma once

#include "os/requests.h"
#include "os/transport/node_handle.h"

/// Chooses the transport of a CDB. True means delivered.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

/// By route: the CISS pass-through, an aacraid request block, or else SG_IO, for which the addresses do not matter.
/// `controllerAddress` is what carries a command to a "CISS:" address on the aacraid route.
[[nodiscard]] bool sendCdb(const NodeHandle& node, Route route, std::string_view address,
                           std::string_view controllerAddress, SCSIRequest& request);

/// By the device's route where that alone decides, and else by the form of its address.
[[nodiscard]] bool sendSCSIRequest(const NodeHandle& node, const DescriptorFields& device, SCSIRequest& request);

} // namespace Core::SysMod
