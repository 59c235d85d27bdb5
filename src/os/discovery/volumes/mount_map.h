#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Core::SysMod {

/// From a device node, as far as the links that name it lead ("/dev/sda1" for /dev/disk/by-uuid/...), to its mount
/// points, joined with ","; swap is "swap".
using MountMap = std::map<std::string, std::string, std::less<>>;

/// The major and minor number of a block device, as sysfs writes them in its `dev` file ("8:1").
using DeviceNumber = std::pair<unsigned, unsigned>;

/// Nothing for a text that is not two decimal numbers joined by a colon.
std::optional<DeviceNumber> readDeviceNumber(std::string_view text);

/// What the host's tables say of its mounts and its swap.
struct MountTables {
    MountMap mounts;

    /// The devices of the mounts that /proc/self/mountinfo lists, by number: a mount whose name leads to no node, such
    /// as the "/dev/root" of a kernel that mounted its root itself, is known by them. A file system without a device
    /// (major 0: proc, tmpfs, overlay) is not among them.
    std::set<DeviceNumber> mountedNumbers;

    /// Whether a table of the mounts (/etc/mtab or /proc/self/mounts) and the table of the active swap (/proc/swaps)
    /// could both be read, and /proc/self/mountinfo too where a mount names a device that has no node; a /proc without
    /// a table of the swap is a kernel without swap. Where they could not, a device that no entry names may still be in
    /// use.
    bool isComplete = false;
};

/// The mounts of /etc/mtab and of /proc/self/mounts, the active swap of /proc/swaps, and the swap that /etc/fstab
/// names, by its type or by the directory "swap"; and the numbers of the devices that /proc/self/mountinfo names. A
/// table that cannot be read adds nothing; an fstab line that names its device by `UUID=`, `LABEL=`, `PARTUUID=`,
/// `PARTLABEL=` or `ID=`, its value bare or in double or single quotes, is found through /dev/disk.
MountTables readMountTables();

/// What the last listing of block devices read.
MountTables& lastMountTables();

/// Whether the map holds this device or one of its partitions.
bool isMounted(const MountMap& mounts, std::string_view node);

/// The node of a block device that sysfs names: "/dev/sda1" for "sda1", "/dev/zciss/c0d0" for "zciss!c0d0".
std::string nodePathOfBlockName(std::string_view name);

} // namespace Core::SysMod
