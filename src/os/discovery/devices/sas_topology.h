#pragma once

#include "os/device_address.h"
#include "os/transport/node_handle.h"

#include <vector>

namespace Core::SysMod {

struct CSMIPhysicalDeviceInfo {
    std::uint16_t deviceType; ///< A DeviceType: drive, enclosure processor or expander.
    CsmiAddress address;      ///< The phy is the adapter's, also for a device behind expanders.
    CsmiAddress parent;       ///< The expander on which it hangs; zero for a device on the adapter itself.
};

/// Walks the phys of a CSMI adapter and of every expander behind it. A device with several paths is listed once, with
/// the first. The order is that of the SAS addresses, read from their last byte to their first.
std::vector<CSMIPhysicalDeviceInfo> walkSasTopology(const NodeHandle& adapter);

} // namespace Core::SysMod
