#include "os/discovery/storage_adapters.h"

#include "common/hex.h"
#include "common/text.h"
#include "os/catalogue/controller_catalogue.h"
#include "os/discovery/adapters/adapter_node.h"
#include "os/discovery/adapters/array_controller.h"
#include "os/discovery/adapters/csmi_adapters.h"
#include "os/discovery/adapters/pci_location.h"
#include "os/discovery/adapters/pci_names.h"
#include "os/discovery/driver_names.h"

using namespace Interface::SysMod::Discovery;

namespace Core::SysMod {
namespace {

constexpr std::string_view kMassStorageClass = "0x01";
constexpr std::string_view kUnassignedClass = "0xff";
constexpr char kNoPciId[] = "0000";

/// The four digits of an id file, which holds a line such as "0x10a4".
std::optional<std::string> readIdDigits(const FileSystemEntry& file)
{
    const std::string line = file.readFirstLine();
    if (line.size() <= 6 || !line.starts_with("0x"))
        return std::nullopt;
    return line.substr(2, 4);
}

std::optional<std::string> readIdPair(const FileSystemEntry& directory, const std::string& prefix)
{
    const auto vendor = readIdDigits(directory.child(prefix + "vendor"));
    const auto device = readIdDigits(directory.child(prefix + "device"));
    if (!vendor || !device)
        return std::nullopt;
    return ToUpper(*vendor + *device);
}

/// Nothing unless the PCI device is a storage adapter that a driver has claimed.
std::optional<DescriptorFields> readPciAdapter(const FileSystemEntry& directory)
{
    const std::string pciClass = directory.child("class").readFirstLine();
    if (!pciClass.starts_with(kMassStorageClass) && !pciClass.starts_with(kUnassignedClass))
        return std::nullopt;

    const FileSystemEntry driver = directory.child("driver");
    const auto pciId = readIdPair(directory, "");
    const auto subsystemId = readIdPair(directory, "subsystem_");
    if (!driver.isSymbolicLink() || !pciId || !subsystemId)
        return std::nullopt;

    DescriptorFields adapter;
    adapter.pciId = *pciId;
    adapter.pciSubsystemId = *subsystemId;
    adapter.pciClass = Trim(pciClass.substr(2));
    adapter.sysfsPath = directory.path();
    adapter.driverName = adapter.driverModule = driver.realBaseName();
    return adapter;
}

DescriptorFields readScsiHost(const FileSystemEntry& host)
{
    DescriptorFields adapter;
    adapter.pciId = adapter.pciSubsystemId = adapter.pciClass = kNoPciId;
    adapter.pciLocation = makePciLocation(0, 0, 0, 0);
    adapter.deviceKind = DeviceKind::kDumbHba;
    adapter.state = DeviceState::kOk;
    adapter.slot = "UNKNOWN";
    adapter.busType = BusType::kOther;
    adapter.osName = host.baseName();
    adapter.description = adapter.driverName = adapter.driverModule = host.child("proc_name").readValue();
    adapter.sysfsPath = FileSystemEntry("/sys/bus/scsi/devices/" + adapter.osName).realPath();
    adapter.nodePath = findAdapterNode(FileSystemEntry(adapter.sysfsPath), adapter.driverName);
    return adapter;
}

const char* readFendrelStatus(const DescriptorFields& controller)
{
    if (controller.driverName == Driver::kZciss)
        return FendrelStatus::kUnsupported;

    const auto file =
        FileSystemEntry(controller.sysfsPath).findFirst("vx_ssd_fendrel_status", FileSystemEntry::Search::Recursive);
    if (!file || !file->isRegularFile())
        return FendrelStatus::kUnsupported;
    // A driver that writes "disabled" has also written "enabled".
    const std::string state = file->readFirstLine();
    const bool isEnabled = Common::containsText(state, "enabled") && !Common::containsText(state, "disabled");
    return isEnabled ? FendrelStatus::kEnabled : FendrelStatus::kDisabled;
}

void describeAsHostBusAdapter(DescriptorFields& adapter, const char* kind, Route route)
{
    adapter.deviceKind = kind;
    adapter.setRoute(route);
    adapter.pciLocation = pciLocationOfDirectory(FileSystemEntry(adapter.sysfsPath).baseName());
    adapter.osName = adapter.sysfsPath;
    adapter.description = lookupPciName(ToLower(adapter.pciId));
}

/// Hosts of white-listed drivers have been seen as PCI devices; those of the other two drivers are of no interest.
bool isListedAsScsiHost(const std::string& driver)
{
    return !StorageAdapterDriverWhiteList().contains(driver) && driver != "usb-storage" && driver != "ahci";
}

class AdapterDiscovery {
public:
    explicit AdapterDiscovery(const StorageAdapterDiscoveryPredicate& predicate) : m_predicate(predicate) {}

    StorageAdapters run() &&
    {
        for (const FileSystemEntry& link : FileSystemEntry("/sys/bus/pci/devices").list()) {
            if (link.isSymbolicLink())
                examinePciDevice(FileSystemEntry(link.realPath()));
        }

        addCsmiAdapters(std::move(m_csmiCandidates), m_found);

        const FileSystemEntry hosts("/sys/class/scsi_host");
        for (const FileSystemEntry& host : hosts.findAll("host*", FileSystemEntry::Search::Recursive))
            examineScsiHost(readScsiHost(host));
        return std::move(m_found);
    }

private:
    void examinePciDevice(const FileSystemEntry& directory)
    {
        std::optional<DescriptorFields> adapter = readPciAdapter(directory);
        EnStorageAdapterType type = DUMB_HBA;
        if (!adapter || !m_predicate.Accepts(*adapter, type))
            return;

        adapter->nodePath = findAdapterNode(directory, adapter->driverName);
        if (type == CISS_CONTROLLER || type == AACRAID_CONTROLLER)
            addPciController(*adapter, type);
        else
            addPciHostBusAdapter(*adapter, type);
    }

    void addPciController(DescriptorFields& controller, EnStorageAdapterType type)
    {
        if (type == CISS_CONTROLLER) {
            describeAsCissController(controller);
            controller.fendrelStatus = readFendrelStatus(controller);
        } else {
            controller.deviceKind = DeviceKind::kArrayController;
            controller.setRoute(Route::Aacraid);
            controller.fendrelStatus = FendrelStatus::kUnsupported;
        }
        addArrayController(controller, m_found.arrayControllers, type);
    }

    void addPciHostBusAdapter(DescriptorFields& adapter, EnStorageAdapterType type)
    {
        if (type == CSMI_HBA && (!adapter.nodePath.empty() || adapter.driverName == Driver::kCsmi)) {
            describeAsHostBusAdapter(adapter, DeviceKind::kCsmiHba, Route::Csmi);
            if (!adapter.pciLocation.empty())
                m_csmiCandidates[adapter.pciLocation] = adapter;
        } else if (type == NVME_DEVICE) {
            describeAsHostBusAdapter(adapter, DeviceKind::kNvmeDevice, Route::ScsiGeneric);
            m_found.nvmeDevices.push_back(joinDescriptor(adapter));
        } else {
            describeAsHostBusAdapter(adapter, DeviceKind::kDumbHba, Route::ScsiGeneric);
            m_found.otherHbas.push_back(joinDescriptor(adapter));
        }
    }

    void examineScsiHost(DescriptorFields host)
    {
        if (host.driverName == Driver::kVirtualController && addVirtualController(host))
            return;
        if (isListedAsScsiHost(host.driverName))
            m_found.otherHbas.push_back(joinDescriptor(host));
    }

    bool addVirtualController(DescriptorFields& host)
    {
        EnStorageAdapterType type = DUMB_HBA;
        if (!m_predicate.Accepts(host, type))
            return false;

        describeAsCissController(host);
        host.pciId = host.pciSubsystemId = dwordToHex(makerPciId(kVirtualControllerId));
        return !host.nodePath.empty() && addArrayController(host, m_found.arrayControllers, CISS_CONTROLLER);
    }

    const StorageAdapterDiscoveryPredicate& m_predicate;
    CsmiCandidates m_csmiCandidates;
    StorageAdapters m_found;
};

} // namespace

StorageAdapters discoverStorageAdapters(const StorageAdapterDiscoveryPredicate& predicate)
{
    return AdapterDiscovery(predicate).run();
}

} // namespace Core::SysMod
