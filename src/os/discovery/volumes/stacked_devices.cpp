#include "os/discovery/volumes/stacked_devices.h"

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

void collect(const FileSystemEntry& directory, DeviceStack& stack)
{
    const std::string name = directory.baseName();
    if (!stack.nodes.insert(nodePathOfBlockName(name)).second)
        return;
    if (const std::string mapped = directory.child("dm").child("name").readValue(); !mapped.empty())
        stack.nodes.insert("/dev/mapper/" + mapped);
    if (const auto number = readDeviceNumber(directory.child("dev").readValue()))
        stack.numbers.insert(*number);

    for (const FileSystemEntry& partition : directory.findAll(name + "?*")) {
        if (partition.isDirectory())
            collect(partition, stack);
    }
    for (const FileSystemEntry& holder : directory.child("holders").list())
        collect(holderDirectory(holder.baseName()), stack);
}

} // namespace

DeviceStack stackOf(const FileSystemEntry& directory)
{
    DeviceStack stack;
    collect(FileSystemEntry(directory).canonicalize(), stack);
    return stack;
}

} // namespace Core::SysMod
