#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Core::SysMod {

/// From a device, as the mount tables spell it, to its mount points, joined with ",".
using MountMap = std::map<std::string, std::string, std::less<>>;

/// Everything in /etc/mtab, and the swap entries of /etc/fstab. A table that cannot be read adds nothing.
MountMap readMountTables();

/// What the last listing of block devices read.
MountMap& partitionMountMap();

/// Whether the map holds this whole device or one of its partitions.
bool isMounted(const MountMap& mounts, std::string_view node);

} // namespace Core::SysMod
