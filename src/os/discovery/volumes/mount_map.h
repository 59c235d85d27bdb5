#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Core::SysMod {

/// From a device node, as far as the links that name it lead ("/dev/sda1" for /dev/disk/by-uuid/...), to its mount
/// points, joined with ","; swap is "swap".
using MountMap = std::map<std::string, std::string, std::less<>>;

/// What the host's tables say of its mounts and its swap.
struct MountTables {
    MountMap mounts;

    /// Whether a table of the mounts (/etc/mtab or /proc/self/mounts) and the table of the active swap (/proc/swaps)
    /// could both be read; a /proc without a table of the swap is a kernel without swap. Where they could not, a device
    /// that no entry names may still be in use.
    bool isComplete = false;
};

/// The mounts of /etc/mtab and of /proc/self/mounts, the active swap of /proc/swaps, and the swap that /etc/fstab
/// names, by its type or by the directory "swap". A table that cannot be read adds nothing; an fstab line that names
/// its device by `UUID=` or `LABEL=` (or `PARTUUID=`, `PARTLABEL=`) is found through /dev/disk.
MountTables readMountTables();

/// What the last listing of block devices read.
MountTables& lastMountTables();

/// Whether the map holds this device or one of its partitions.
bool isMounted(const MountMap& mounts, std::string_view node);

/// The node of a block device that sysfs names: "/dev/sda1" for "sda1", "/dev/zciss/c0d0" for "zciss!c0d0".
std::string nodePathOfBlockName(std::string_view name);

} // namespace Core::SysMod
