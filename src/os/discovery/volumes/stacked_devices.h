#pragma once

#include "os/discovery/volumes/mount_map.h"
#include "os/file_system_entry.h"

#include <set>
#include <string>

namespace Core::SysMod {

/// A block device, its partitions, and every device stacked on any of them, however deep: the holders that sysfs lists
/// (a device-mapper target, a software RAID), their partitions and their holders.
struct DeviceStack {
    /// Their nodes. A device-mapper target is also named by its node in /dev/mapper.
    std::set<std::string> nodes;

    /// Their numbers, from the `dev` file of each in sysfs.
    std::set<DeviceNumber> numbers;
};

/// `directory` is the device's directory in sysfs; its last component is the kernel's name of the device.
DeviceStack stackOf(const FileSystemEntry& directory);

} // namespace Core::SysMod
