#include "sim/host/disks.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Sim {
namespace {

constexpr std::string_view kScsiPrefix = "sd";

std::string namePrefix(const Machine& machine, const Adapter& adapter)
{
    if (adapter.driver == "zciss")
        return "zciss!c" + std::to_string(instanceOf(machine, adapter)) + "d";
    if (adapter.driver == "nvme")
        return "nvme" + std::to_string(instanceOf(machine, adapter)) + "n";
    return std::string(kScsiPrefix);
}

/// a to z, then aa, ab and so on.
std::string letters(unsigned index)
{
    return (index < 26 ? "" : letters(index / 26 - 1)) + static_cast<char>('a' + index % 26);
}

std::string nthName(const std::string& prefix, unsigned index)
{
    if (prefix == kScsiPrefix)
        return prefix + letters(index);
    return prefix + std::to_string(prefix.starts_with("nvme") ? index + 1 : index);
}

/// By number. Of two with the same number, the host shows the later.
std::map<unsigned, LogicalDrive*> visibleVolumesOf(Controller& controller)
{
    std::map<unsigned, LogicalDrive*> visible;
    for (LogicalDrive& volume : controller.logicalDrives) {
        if (!volume.hidden)
            visible[volume.number] = &volume;
    }
    return visible;
}

} // namespace

std::string Disk::nodePath() const
{
    std::string path = "/dev/" + host.name;
    std::replace(path.begin(), path.end(), '!', '/');
    return path;
}

std::string Disk::suffixOf(const Partition& partition) const
{
    return (std::isdigit(static_cast<unsigned char>(host.name.back())) ? "p" : "") + std::to_string(partition.number);
}

std::vector<Disk> disksOf(Machine& machine)
{
    std::vector<Disk> disks;
    for (Controller& controller : machine.controllers) {
        for (const auto& [number, volume] : visibleVolumesOf(controller))
            disks.push_back({{&controller, &controller, volume}, volume->host});
    }
    for (Adapter& adapter : machine.adapters) {
        for (Device& device : adapter.devices) {
            if (device.isDisk())
                disks.push_back({{.adapter = &adapter, .device = &device}, device.host});
        }
    }
    return disks;
}

std::optional<Disk> findDisk(Machine& machine, std::string_view name)
{
    const auto named = [&](const LogicalDrive& volume) { return volume.host.name == name; };
    for (Controller& controller : machine.controllers) {
        if (std::ranges::none_of(controller.logicalDrives, named))
            continue;
        for (const auto& [number, volume] : visibleVolumesOf(controller)) {
            if (named(*volume))
                return Disk{{&controller, &controller, volume}, volume->host};
        }
    }
    for (Adapter& adapter : machine.adapters) {
        for (Device& device : adapter.devices) {
            if (device.isDisk() && device.host.name == name)
                return Disk{{.adapter = &adapter, .device = &device}, device.host};
        }
    }
    return std::nullopt;
}

unsigned instanceOf(const Machine& machine, const Adapter& adapter)
{
    unsigned instance = 0;
    const auto reachedIn = [&](const auto& boards) {
        for (const Adapter& board : boards) {
            if (&board == &adapter)
                return true;
            instance += board.driver == adapter.driver;
        }
        return false;
    };
    if (!reachedIn(machine.controllers))
        reachedIn(machine.adapters);
    return instance;
}

std::set<const Adapter*> nameDisks(Machine& machine)
{
    const std::vector<Disk> disks = disksOf(machine);
    std::set<std::string> taken;
    std::set<const Adapter*> renamed;
    for (const Disk& disk : disks) {
        std::string& name = disk.host.name;
        if (!name.starts_with(namePrefix(machine, *disk.unit.adapter)) || !taken.insert(name).second) {
            name.clear();
            renamed.insert(disk.unit.adapter);
        }
    }

    std::map<std::string, unsigned> namesTried;
    for (const Disk& disk : disks) {
        const std::string prefix = namePrefix(machine, *disk.unit.adapter);
        while (disk.host.name.empty()) {
            if (std::string name = nthName(prefix, namesTried[prefix]++); taken.insert(name).second)
                disk.host.name = std::move(name);
        }
    }
    return renamed;
}

} // namespace Sim
