#include "os/discovery/volumes/stacked_devices.h"

#include "os/discovery/volumes/mount_map.h"

namespace Core::SysMod {
namespace {

/// A holder is named by its kernel name alone. A partition is found only in /sys/class/block.
FileSystemEntry holderDirectory(const std::string& name)
{
    FileSystemEntry directory("/sys/class/block/" + name);
    if (!directory.exists())
        directory = FileSystemEntry("/sys/block/" + name);
    return directory.canonicalize();
}

void collect(const FileSystemEntry& directory, std::set<std::string>& nodes)
{
    const std::string name = directory.baseName();
    if (!nodes.insert(nodePathOfBlockName(name)).second)
        return;
    if (const std::string mapped = directory.child("dm").child("name").readValue(); !mapped.empty())
        nodes.insert("/dev/mapper/" + mapped);

    for (const FileSystemEntry& partition : directory.findAll(name + "?*")) {
        if (partition.isDirectory())
            collect(partition, nodes);
    }
    for (const FileSystemEntry& holder : directory.child("holders").list())
        collect(holderDirectory(holder.baseName()), nodes);
}

} // namespace

std::set<std::string> nodesOfStack(const FileSystemEntry& directory)
{
    std::set<std::string> nodes;
    collect(FileSystemEntry(directory).canonicalize(), nodes);
    return nodes;
}

} // namespace Core::SysMod
