#pragma once

#include "os/file_system_entry.h"

#include <set>
#include <string>

namespace Core::SysMod {

/// The nodes of a block device, of its partitions, and of every device stacked on any of them, however deep: the
/// holders that sysfs lists (a device-mapper target, a software RAID), their partitions and their holders. `directory`
/// is the device's directory in sysfs; its last component is the kernel's name of the device. A device-mapper target
/// is also named by its node in /dev/mapper.
std::set<std::string> nodesOfStack(const FileSystemEntry& directory);

} // namespace Core::SysMod
