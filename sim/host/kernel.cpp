#include "sim/host/kernel.h"

#include "os/ioctl/csmi_records.h"
#include "os/ioctl/zciss_records.h"
#include "sim/host/disks.h"
#include "sim/host/sysfs.h"
#include "sim/host/system_rom.h"

#include <cerrno>

namespace Sim {
namespace {

using Driver = NodeTarget::Driver;

/// Far from those of the process, should one ever stray into a real system call.
constexpr int kFirstDescriptor = 100000;

void applyOverrides(FileTree& tree, const HostSettings& settings)
{
    for (const auto& [path, text] : settings.files)
        tree.addFile(tree.placeOf(path), text);
    for (const auto& [path, target] : settings.links)
        tree.addLink(tree.placeOf(path), target);
    for (const std::string& path : settings.absent)
        tree.remove(tree.placeOf(path));
}

} // namespace

const FileTree& Kernel::files()
{
    if (m_files)
        return *m_files;

    FileTree& tree = m_files.emplace();
    const HostSettings& settings = m_machine.state<HostSettings>();
    m_touched.merge(nameDisks(m_machine));
    addStorageFiles(tree, m_machine);
    addRomFiles(tree, settings);
    for (const auto& [path, device] : m_madeNodes) {
        FileTree::Entry& node = tree.add(path, Platform::FileType::CharacterDevice);
        node.device = device;
        node.target = targetOfMadeNode(device);
    }
    applyOverrides(tree, settings);
    return tree;
}

std::optional<NodeTarget> Kernel::targetOfMadeNode(Platform::DeviceNumber device) const
{
    for (const Controller& controller : m_machine.controllers) {
        if (device.majorNumber == kAacraidMajor && controller.driver == "aacraid" &&
            instanceOf(m_machine, controller) == device.minorNumber)
            return NodeTarget{Driver::Aacraid, controller.pciBus};
    }
    return std::nullopt;
}

Platform::Error Kernel::makeCharacterDevice(const std::string& path, Platform::DeviceNumber device)
{
    if (files().find(path, FileTree::LastLink::Keep))
        return EEXIST;
    m_madeNodes[path] = device;
    noteChange();
    return 0;
}

Platform::Error Kernel::removeCharacterDevice(const std::string& path)
{
    if (m_madeNodes.erase(path) == 0)
        return files().find(path, FileTree::LastLink::Keep) ? EPERM : ENOENT;
    noteChange();
    return 0;
}

Platform::Result<int> Kernel::open(const std::string& path)
{
    const auto entry = files().find(path);
    if (!entry)
        return {.error = entry.error};
    if (m_machine.state<HostSettings>().userId != 0)
        return {.error = EACCES};
    if (!entry.value->target)
        return {.error = ENXIO};

    const int fd = m_openNodes.empty() ? kFirstDescriptor : m_openNodes.rbegin()->first + 1;
    m_openNodes[fd] = *entry.value->target;
    return {fd};
}

/// The adapter is null when it has gone; the volume and the device are when the node has no disk.
Unit Kernel::findUnit(const NodeTarget& target)
{
    if (!target.disk.empty()) {
        if (const std::optional<Disk> disk = findDisk(m_machine, target.disk))
            return disk->unit;
    }
    for (Controller& controller : m_machine.controllers) {
        if (controller.pciBus == target.pciBus)
            return {&controller, &controller};
    }
    for (Adapter& adapter : m_machine.adapters) {
        if (adapter.pciBus == target.pciBus)
            return {&adapter};
    }
    return {};
}

IoctlResult Kernel::cissIoctl(const IoctlCall& call, const Unit& unit)
{
    switch (call.request) {
    case Core::SysMod::Zciss::ZCISS_REGNEWD:
        noteRescan();
        return {};
    case Core::SysMod::Zciss::ZCISS_PASSTHRU:
    case Core::SysMod::Zciss::ZCISS_BIG_PASSTHRU:
        return zcissIoctl(call, *unit.controller);
    case Core::SysMod::Csmi::kSspPassthrough:
        return csmiIoctl(call, *unit.controller);
    default:
        return unit.volume ? diskIoctl(call, unit) : scsiGenericIoctl(call, unit);
    }
}

IoctlResult Kernel::ioctl(int fd, const IoctlCall& call)
{
    const auto node = m_openNodes.find(fd);
    if (node == m_openNodes.end())
        return {.error = EBADF};
    if (!call.argument && call.request != Core::SysMod::Zciss::ZCISS_REGNEWD)
        return {.error = EFAULT};
    const NodeTarget& target = node->second;
    if (target.driver == Driver::CsmiControl)
        return csmiControlIoctl(call);

    const Unit unit = findUnit(target);
    if (!unit.adapter || (target.driver == Driver::Disk && unit.target() == kController))
        return {.error = ENODEV};
    m_touched.insert(unit.adapter);
    switch (target.driver) {
    case Driver::Ciss:
        return cissIoctl(call, unit);
    case Driver::BlockScsiGeneric:
        return blockScsiGenericIoctl(call, unit);
    case Driver::Aacraid:
        return aacraidIoctl(call, *unit.controller);
    case Driver::Nvme:
        return nvmeIoctl(call, *unit.adapter);
    default:
        return diskIoctl(call, unit);
    }
}

Platform::Result<Unit> Kernel::cissUnitOf(int fd)
{
    const auto node = m_openNodes.find(fd);
    if (node == m_openNodes.end())
        return {.error = EBADF};
    const Unit unit = findUnit(node->second);
    if (node->second.driver != Driver::Ciss || !unit.controller)
        return {.error = ENOTTY};
    return {unit};
}

} // namespace Sim
