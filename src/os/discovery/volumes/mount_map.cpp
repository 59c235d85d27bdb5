#include "os/discovery/volumes/mount_map.h"

#include "common/numbers.h"
#include "common/text.h"
#include "core/process_state.h"
#include "platform/platform.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

struct MountEntry {
    std::string device;
    std::string directory;
};

/// How the tables write the characters that would end a field.
constexpr std::pair<std::string_view, char> kEscapes[] = {
    {"\\040", ' '}, {"\\011", '\t'}, {"\\012", '\n'}, {"\\134", '\\'}, {"\\\\", '\\'},
};

/// Removes the next field from the line, and returns it with its escapes undone.
std::string takeField(std::string_view& line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);

    std::string field;
    while (!line.empty() && !IsBlank(line.front())) {
        const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [&](const auto& row) { return line.starts_with(row.first); });
        const bool isEscape = escape != std::end(kEscapes);
        field += isEscape ? escape->second : line.front();
        line.remove_prefix(isEscape ? escape->first.size() : 1);
    }
    return field;
}

std::vector<MountEntry> readTable(const std::string& path)
{
    std::vector<MountEntry> entries;
    const auto table = Platform::current().readFile(path);
    if (!table)
        return entries;

    for (std::string_view line : Common::split(table.value, "\n")) {
        std::string device = takeField(line);
        if (!device.empty() && device.front() != '#')
            entries.push_back({std::move(device), Trim(takeField(line))});
    }
    return entries;
}

void addMount(MountMap& mounts, const MountEntry& entry)
{
    if (const auto [known, isNew] = mounts.emplace(entry.device, entry.directory); !isNew)
        known->second += "," + entry.directory;
}

/// The partitions of sda are sda1 and so on. Those of nvme0n1 are nvme0n1p1: nvme0n11 is another device.
bool isPartitionOf(std::string_view device, std::string_view node)
{
    const bool endsInDigit = !node.empty() && Common::isDecimal(node.substr(node.size() - 1));
    const std::string stem = std::string(node) + (endsInDigit ? "p" : "");
    return device.starts_with(stem) && Common::isDecimal(device.substr(stem.size()));
}

} // namespace

MountMap readMountTables()
{
    MountMap mounts;
    for (const MountEntry& entry : readTable("/etc/mtab"))
        addMount(mounts, entry);
    for (const MountEntry& entry : readTable("/etc/fstab")) {
        if (entry.directory == "swap")
            addMount(mounts, entry);
    }
    return mounts;
}

MountMap& partitionMountMap()
{
    struct LastListing {
        MountMap mounts;
    };
    return processState<LastListing>().mounts;
}

bool isMounted(const MountMap& mounts, std::string_view node)
{
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const auto& mount) { return mount.first == node || isPartitionOf(mount.first, node); });
}

} // namespace Core::SysMod
