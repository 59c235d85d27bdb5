#include "os/discovery/volumes/partitions.h"

#include "common/numbers.h"
#include "os/discovery/driver_names.h"
#include "os/discovery/volumes/mount_map.h"
#include "os/file_system_entry.h"

namespace Core::SysMod {

std::vector<PartitionInfo> getMountedPartitions(const DeviceDescriptor& descriptor)
{
    const DescriptorFields volume = splitDescriptor(descriptor);
    std::vector<PartitionInfo> partitions;

    // `suffix` is what a partition adds to the name of the device, in sysfs as in /dev: "2" or "p2".
    const auto addIfMounted = [&](const FileSystemEntry& directory, const std::string& suffix) {
        const MountMap& mounts = lastMountTables().mounts;
        const auto mount = mounts.find(volume.nodePath + suffix);
        if (mount == mounts.end())
            return;
        PartitionInfo& partition = partitions.emplace_back();
        partition.partitionNumber = Common::toNumber<std::uint32_t>(suffix.substr(suffix.starts_with('p') ? 1 : 0));
        partition.start = Common::toNumber<std::uint64_t>(directory.child("start").readValue());
        partition.size = Common::toNumber<std::uint64_t>(directory.child("size").readValue());
        partition.mountPoints = mount->second;
    };

    // In the older sysfs layout the descriptor names the SCSI device, which links to its block device.
    FileSystemEntry directory(volume.sysfsPath);
    if (auto block = directory.findFirst("block*"))
        directory = block->canonicalize();
    addIfMounted(directory, "");

    const std::string name =
        (volume.driverName == Driver::kZciss ? "zciss!" : "") + FileSystemEntry(volume.nodePath).baseName();
    for (const FileSystemEntry& partition : directory.findAll(name + "?*"))
        addIfMounted(partition, partition.baseName().substr(name.size()));
    return partitions;
}

} // namespace Core::SysMod
