#pragma once

#include "sim/drivers/ioctl_call.h"
#include "sim/host/file_tree.h"

#include <set>
#include <utility>

namespace Sim {

/// The file system that a machine shows, its open device nodes, and the way from a node to its driver.
class Kernel {
public:
    explicit Kernel(Machine& machine) : m_machine(machine) {}

    /// Follows the model as of the last `noteChange`.
    const FileTree& files();
    void noteChange() { m_files.reset(); }

    Platform::Error makeCharacterDevice(const std::string& path, Platform::DeviceNumber device);
    Platform::Error removeCharacterDevice(const std::string& path);

    Platform::Result<int> open(const std::string& path);
    void close(int fd) { m_openNodes.erase(fd); }
    std::size_t openNodeCount() const { return m_openNodes.size(); }

    IoctlResult ioctl(int fd, const IoctlCall& call);

    /// The controller behind a node of a CISS driver, with the volume if the node is that of one.
    Platform::Result<Unit> cissUnitOf(int fd);

    /// Every controller whose state in the machine file ioctls or the naming of disks may have changed since the last
    /// call, with some other adapters: those that ioctls have reached, and those whose disks have been named.
    std::set<const Adapter*> takeTouched() { return std::exchange(m_touched, {}); }

    void noteRescan() { ++m_rescanCount; }
    unsigned rescanCount() const { return m_rescanCount; }

private:
    std::optional<NodeTarget> targetOfMadeNode(Platform::DeviceNumber device) const;
    Unit findUnit(const NodeTarget& target);
    IoctlResult cissIoctl(const IoctlCall& call, const Unit& unit);

    Machine& m_machine;
    std::optional<FileTree> m_files;
    std::map<std::string, Platform::DeviceNumber> m_madeNodes;
    std::map<int, NodeTarget> m_openNodes;
    std::set<const Adapter*> m_touched;
    unsigned m_rescanCount = 0;
};

} // namespace Sim
