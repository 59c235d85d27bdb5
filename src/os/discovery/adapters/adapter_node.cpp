#include "os/discovery/adapters/adapter_node.h"

#include "os/discovery/driver_names.h"

namespace Core::SysMod {
namespace {

constexpr std::string_view kArrayControllerType = "12"; // The SCSI peripheral device type.

/// The name of the first entry of `directory` that matches, or the empty text.
std::string findName(const std::optional<FileSystemEntry>& directory, const std::string& pattern)
{
    const auto found = directory ? directory->findFirst(pattern) : std::nullopt;
    return found ? found->baseName() : std::string();
}

std::string nodeIn(const std::string& directory, const std::string& name)
{
    return name.empty() ? name : directory + name;
}

/// The node of the controller's first volume. Older kernels show disk0/block:zciss!c0d0, newer ones zciss0/c0d0.
std::string findZcissNode(const FileSystemEntry& adapter)
{
    const auto disk = adapter.findFirst("disk0");
    const std::string name = disk ? findName(disk, "block:zciss!c*d0") : findName(adapter.findFirst("zciss*"), "c*d0");
    return nodeIn("/dev/zciss/", name.substr(name.find('!') + 1));
}

/// Older kernels show only the namespace, block/nvme0n1; newer ones the controller, nvme/nvme0.
std::string findNvmeNode(const FileSystemEntry& adapter)
{
    if (const auto block = adapter.findFirst("block")) {
        const std::string name = findName(block, "nvme*");
        return nodeIn("/dev/", name.substr(0, name.rfind('n')));
    }
    return nodeIn("/dev/", findName(adapter.findFirst("nvme"), "nvme*"));
}

bool liesInController(const FileSystemEntry& entry)
{
    return FileSystemEntry(entry.dirName()).child("type").readFirstLine().starts_with(kArrayControllerType);
}

struct ControllerEntry {
    bool isAnyFound = false; ///< Whether there is any entry of the name, in the controller or not.
    std::optional<FileSystemEntry> entry;
};

/// The first entry of this name below the adapter, one to a directory, that lies in the SCSI device of the controller
/// itself. The search ends there.
ControllerEntry findControllerEntry(const FileSystemEntry& adapter, const std::string& name)
{
    ControllerEntry found;
    adapter.forEachMatch(name, FileSystemEntry::Search::Recursive, FileSystemEntry::Matches::FirstOfEachDirectory,
                         [&found](const FileSystemEntry& entry) {
                             found.isAnyFound = true;
                             if (liesInController(entry))
                                 found.entry = entry;
                             return !found.entry;
                         });
    return found;
}

/// The SCSI generic node of the controller's own LUN: scsi_generic/sg3, or on older kernels a link named "generic".
std::string findScsiGenericNode(const FileSystemEntry& adapter)
{
    if (const ControllerEntry directory = findControllerEntry(adapter, "scsi_generic"); directory.isAnyFound)
        return nodeIn("/dev/", findName(directory.entry, "sg*"));

    const auto link = findControllerEntry(adapter, "generic").entry;
    const std::string name = link ? FileSystemEntry(link->readLink()).baseName() : std::string();
    return name.starts_with("sg") ? "/dev/" + name : std::string();
}

} // namespace

std::string findAdapterNode(const FileSystemEntry& directory, std::string_view driver)
{
    if (driver == Driver::kNvme)
        return findNvmeNode(directory);

    const std::string node = findScsiGenericNode(directory);
    return node.empty() && driver == Driver::kZciss ? findZcissNode(directory) : node;
}

} // namespace Core::SysMod
