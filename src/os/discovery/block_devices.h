#pragma once

#include "os/discovery/device_lists.h"

namespace Core::SysMod {

/// The block devices that belong to an adapter, without empty and removable ones. Reads the mount tables afresh, and
/// marks a device in use when it, one of its partitions or a device stacked on them is mounted or serves as swap; not
/// in use when the tables were read and name none of them; and unknown when they could not be read.
DescriptorList getBlockDevices(const DeviceDescriptor& adapter);

} // namespace Core::SysMod
