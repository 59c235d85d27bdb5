#pragma once

#include "os/discovery/device_lists.h"

namespace Core::SysMod {

/// The block devices that belong to an adapter, without empty and removable ones. Reads the mount tables afresh, and
/// marks a device in use when it or one of its partitions is mounted or serves as swap.
DescriptorList getBlockDevices(const DeviceDescriptor& adapter);

} // namespace Core::SysMod
