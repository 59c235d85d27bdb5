#include "sim/host/sysfs.h"

#include "common/format.h"
#include "common/hex.h"
#include "sim/devices/inquiry.h"
#include "sim/devices/medium.h"
#include "sim/host/disks.h"
#include "sim/host/pci_identity.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

using Common::format;
using Driver = NodeTarget::Driver;

struct DriverSettings {
    std::string ssdFendrelStatus; ///< What the driver says of the SSD I/O bypass. Empty when it has none.

    void describe(Keys& keys) { keys("ssdFendrelStatus", ssdFendrelStatus); }
};

const StoredState<Controller, DriverSettings> kStoredDriverSettings;

class StorageFiles {
public:
    StorageFiles(FileTree& tree, Machine& machine) : m_tree(tree), m_machine(machine) {}

    void addAll()
    {
        for (const char* path :
             {"/dev", "/sys/block", "/sys/bus/pci/devices", "/sys/bus/scsi/devices", "/sys/class/scsi_host"})
            m_tree.addDirectory(path);
        for (const Controller& controller : m_machine.controllers)
            addController(controller);
        for (const Adapter& adapter : m_machine.adapters)
            addHostBusAdapter(adapter);
        for (const Disk& disk : disksOf(m_machine))
            addDisk(disk);

        m_tree.addFile(
            "/proc/devices",
            format("Character devices:\n  1 mem\n 21 sg\n%u aac\n\nBlock devices:\n  8 sd\n", kAacraidMajor));
        m_tree.addFile("/usr/share/hwdata/pci.ids", pciNameDatabase());
        m_tree.addFile("/etc/mtab", m_mounts);
        m_tree.addFile("/proc/self/mounts", m_mounts);
        m_tree.addFile("/proc/self/mountinfo", m_mountInfo);
        m_tree.addFile("/proc/swaps", m_activeSwap);
        m_tree.addFile("/etc/fstab", m_swaps);
    }

private:
    /// Where the devices of one adapter appear.
    struct Home {
        std::string directory;
        unsigned scsiHost = 0;
    };

    void addAttribute(const std::string& directory, const char* name, const std::string& value)
    {
        m_tree.addFile(directory + '/' + name, value + '\n');
    }

    std::string addPciFunction(const Adapter& adapter, const PciIdentity& identity)
    {
        const std::string name = format("0000:%02x:00.0", adapter.pciBus);
        const std::string directory = "/sys/devices/pci0000:00/" + name;
        addAttribute(directory, "class", format("0x%06x", identity.classCode));
        addAttribute(directory, "vendor", format("0x%04x", identity.id >> 16));
        addAttribute(directory, "device", format("0x%04x", identity.id & 0xFFFF));
        addAttribute(directory, "subsystem_vendor", format("0x%04x", identity.subsystemId >> 16));
        addAttribute(directory, "subsystem_device", format("0x%04x", identity.subsystemId & 0xFFFF));
        m_tree.addFile(directory + "/rescan", "");
        m_tree.addDirectory("/sys/bus/pci/drivers/" + adapter.driver);
        m_tree.addLink(directory + "/driver", "../../../bus/pci/drivers/" + adapter.driver);
        m_tree.addLink("/sys/bus/pci/devices/" + name, directory);
        return directory;
    }

    const Home& addScsiHost(const Adapter& adapter, const std::string& parent)
    {
        const std::string name = format("host%u", m_scsiHostCount);
        const std::string directory = parent + '/' + name;
        addAttribute(directory + "/scsi_host/" + name, "proc_name", adapter.driver);
        m_tree.addLink("/sys/class/scsi_host/" + name, directory + "/scsi_host/" + name);
        m_tree.addLink("/sys/bus/scsi/devices/" + name, directory);
        return m_homes[&adapter] = {directory, m_scsiHostCount++};
    }

    /// The controller as a SCSI device of its own. Its generic node has the number of its PCI bus.
    void addControllerUnit(const Controller& controller, const Home& home)
    {
        const std::string address = format("%u:0:0:0", home.scsiHost);
        const std::string directory = home.directory + format("/target%u:0:0/", home.scsiHost) + address;
        const std::string generic = format("sg%u", controller.pciBus);
        addAttribute(directory, "type", "12");
        m_tree.addDirectory(directory + "/scsi_generic/" + generic);
        m_tree.addNode("/dev/" + generic, {Driver::Ciss, controller.pciBus});
        m_tree.addNode("/dev/bsg/" + address, {Driver::BlockScsiGeneric, controller.pciBus});

        if (const auto& status = controller.state<DriverSettings>().ssdFendrelStatus; !status.empty())
            addAttribute(home.directory + format("/scsi_host/host%u", home.scsiHost), "vx_ssd_fendrel_status", status);
    }

    /// The node of the first volume is there even without that volume, and stands for the controller.
    void addZcissController(const Controller& controller, const std::string& parent)
    {
        const unsigned instance = instanceOf(m_machine, controller);
        const std::string name = format("c%ud0", instance);
        const Home& home = m_homes[&controller] = {parent + format("/zciss%u", instance)};
        m_tree.addDirectory(home.directory + '/' + name);
        m_tree.addNode("/dev/zciss/" + name, {Driver::Ciss, controller.pciBus, "zciss!" + name});
    }

    void addController(const Controller& controller)
    {
        const std::string directory =
            controller.driver == "vxvr" ? format("/sys/devices/platform/vxvr.%u", controller.pciBus)
                                        : addPciFunction(controller, pciIdentityOf(controller).value_or(PciIdentity{}));
        if (controller.driver == "zciss")
            addZcissController(controller, directory);
        else if (controller.driver == "aacraid")
            addScsiHost(controller, directory);
        else
            addControllerUnit(controller, addScsiHost(controller, directory));
    }

    void addHostBusAdapter(const Adapter& adapter)
    {
        const std::string directory = addPciFunction(adapter, pciIdentityOf(adapter));
        if (adapter.driver == "nvme") {
            const std::string name = format("nvme%u", instanceOf(m_machine, adapter));
            m_tree.addDirectory((m_homes[&adapter] = {directory + "/nvme/" + name}).directory);
            m_tree.addNode("/dev/" + name, {Driver::Nvme, adapter.pciBus});
            return;
        }
        addScsiHost(adapter, directory);
        if (adapter.driver == "mpt2sas")
            m_tree.addNode("/dev/mpt2ctl", {Driver::CsmiControl});
    }

    /// Yields the directory of the device that carries the disk.
    std::string addDiskDevice(const Disk& disk)
    {
        const Unit& unit = disk.unit;
        const Home& home = m_homes.at(unit.adapter);
        if (unit.adapter->driver == "nvme") {
            addAttribute(home.directory, "model", unit.device->model);
            return home.directory;
        }

        const unsigned target = unit.volume ? unit.volume->number : unit.device->number;
        const std::string directory =
            home.directory + (unit.adapter->driver == "zciss"
                                  ? '/' + disk.host.name.substr(disk.host.name.find('!') + 1)
                                  : format("/target%u:1:%u/%u:1:%u:0", home.scsiHost, target, home.scsiHost, target));
        addAttribute(directory, "type", "0");
        addAttribute(directory, "vendor", identityOf(unit).vendor);
        addAttribute(directory, "model", identityOf(unit).product);
        if (unit.volume)
            addAttribute(directory, "unique_id", bytesToHex(unit.volume->identifier, ""));
        return directory;
    }

    void addDisk(const Disk& disk)
    {
        const std::string device = addDiskDevice(disk);
        const std::string& driver = disk.unit.adapter->driver;
        const std::string directory = device + (driver == "nvme" ? "/" : "/block/") + disk.host.name;
        addAttribute(directory, "size", std::to_string(Medium::of(disk.unit).sectors()));
        addAttribute(directory, "removable", driver == "aacraid" ? "1" : "0");
        m_tree.addLink(directory + "/device", device);
        m_tree.addLink("/sys/block/" + disk.host.name, directory);

        const Driver nodeDriver = driver == "zciss" ? Driver::Ciss : driver == "nvme" ? Driver::Nvme : Driver::Disk;
        m_tree.addNode(disk.nodePath(), {nodeDriver, disk.unit.adapter->pciBus, disk.host.name});
        const Numbering numbering = numberingOf(driver);
        const std::string number = addDeviceNumber(directory, numbering, 0);
        if (disk.host.mounted)
            addMount(disk.nodePath(), number, "/mnt/" + disk.nodePath().substr(disk.nodePath().rfind('/') + 1));

        for (const Partition& partition : disk.host.partitions) {
            const std::string suffix = disk.suffixOf(partition);
            const std::string partitionDirectory = directory + '/' + disk.host.name + suffix;
            addAttribute(partitionDirectory, "start", std::to_string(partition.start));
            addAttribute(partitionDirectory, "size", std::to_string(partition.sectors));
            m_tree.add(disk.nodePath() + suffix, Platform::FileType::BlockDevice); // A node that cannot be opened here.
            addMount(disk.nodePath() + suffix, addDeviceNumber(partitionDirectory, numbering, partition.number),
                     partition.mountPoint, partition.sectors);
        }
    }

    /// How the disks of a driver are numbered: each disk takes a range of minors under its major, as sd and zciss
    /// do, or (nvme) every disk and partition takes the next minor under the extended major.
    struct Numbering {
        unsigned major = 0;
        unsigned minorsOfADisk = 0; ///< 0 for the extended major.
    };

    Numbering numberingOf(const std::string& driver) const
    {
        if (driver == "nvme")
            return {kExtendedMajor, 0};
        return {driver == "zciss" ? kZcissMajor : kScsiDiskMajor, kMinorsOfADisk};
    }

    /// Writes the `dev` file of a disk (partition 0) or of one of its partitions, and yields what it holds. The disk
    /// comes first. A partition beyond the range of its disk takes the next minor under the extended major, as the
    /// kernel numbers it.
    std::string addDeviceNumber(const std::string& directory, const Numbering& numbering, unsigned partition)
    {
        unsigned& firstMinor = m_firstMinors[numbering.major];
        if (partition == 0) {
            m_diskMinor = firstMinor;
            firstMinor += numbering.minorsOfADisk == 0 ? 1 : numbering.minorsOfADisk;
        }
        const bool isExtended = numbering.minorsOfADisk == 0 || partition >= numbering.minorsOfADisk;
        const std::string number = isExtended && partition != 0
                                       ? format("%u:%u", kExtendedMajor, m_firstMinors[kExtendedMajor]++)
                                       : format("%u:%u", numbering.major, m_diskMinor + partition);
        addAttribute(directory, "dev", number);
        return number;
    }

    /// Swap is active, and configured in fstab as most hosts have it. `number` is the device's, as in its `dev` file.
    void addMount(const std::string& node, const std::string& number, const std::string& mountPoint,
                  std::uint64_t sectors = 0)
    {
        if (mountPoint == "swap") {
            m_swaps += node + " none swap sw 0 0\n";
            m_activeSwap +=
                format("%-40s partition\t%llu\t0\t-2\n", node.c_str(), static_cast<unsigned long long>(sectors / 2));
        } else if (!mountPoint.empty()) {
            m_mounts += node + ' ' + mountPoint + " ext4 rw 0 0\n";
            m_mountInfo += format("%u 1 %s / %s rw,relatime shared:%u - ext4 %s rw\n", m_nextMountId, number.c_str(),
                                  mountPoint.c_str(), m_nextMountId - kFirstMountId + 2, node.c_str());
            ++m_nextMountId;
        }
    }

    static constexpr unsigned kScsiDiskMajor = 8;
    static constexpr unsigned kZcissMajor = 104;
    static constexpr unsigned kExtendedMajor = 259;
    static constexpr unsigned kMinorsOfADisk = 16;
    static constexpr unsigned kFirstMountId = 21;

    FileTree& m_tree;
    Machine& m_machine;
    std::map<const Adapter*, Home> m_homes;
    unsigned m_scsiHostCount = 0;
    std::string m_mounts = "proc /proc proc rw 0 0\n";
    std::string m_mountInfo = "20 1 0:20 / /proc rw,nosuid,nodev,noexec,relatime shared:1 - proc proc rw\n";
    unsigned m_nextMountId = kFirstMountId;
    std::map<unsigned, unsigned> m_firstMinors; ///< The next free minor under each major.
    unsigned m_diskMinor = 0;                   ///< The first minor of the disk being added.
    std::string m_swaps;
    std::string m_activeSwap = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
};

} // namespace

void addStorageFiles(FileTree& tree, Machine& machine)
{
    StorageFiles(tree, machine).addAll();
}

} // namespace Sim
