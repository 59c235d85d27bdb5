#include "os/discovery/adapters/array_controller.h"

#include "common/debug_log.h"
#include "common/format.h"
#include "os/device_address.h"
#include "os/discovery/adapters/aacraid_adapter.h"
#include "os/discovery/adapters/pci_location.h"
#include "os/discovery/node_probe.h"
#include "os/log_masks.h"

using Common::DebugLog;
using namespace Interface::SysMod::Discovery;

namespace Core::SysMod {
namespace {

void askCissDriver(const NodeHandle& node, DescriptorFields& controller)
{
    if (const auto [version, error] = Platform::current().zcissDriverVersion(node.fd()); !error)
        controller.driverVersion = Common::format("%d.%d.%d", version >> 16, version >> 8 & 0xFF, version & 0xFF);
    if (const auto [pci, error] = Platform::current().zcissPciInfo(node.fd()); !error)
        controller.pciLocation =
            makePciLocation(pci.domain, pci.bus, pci.deviceAndFunction >> 3, pci.deviceAndFunction & 7);
}

bool probeCissController(DescriptorFields& controller)
{
    const NodeHandle node(controller);
    if (!node.isOpen()) {
        DebugLog::print(LogMask::kDiscovery, "Unable to open node for Korvane. BaseID: %s. Node: %s",
                        controller.sysfsPath.c_str(), controller.nodePath.c_str());
        return false;
    }

    askCissDriver(node, controller);
    if (const auto serialNumber = readSerialNumber(node))
        controller.serialNumber = serialNumber.value;
    else
        DebugLog::print(LogMask::kDiscovery, "SCSI Inquiry command failed. Code: %d. BaseID: %s. Node: %s",
                        serialNumber.error, controller.sysfsPath.c_str(), controller.nodePath.c_str());
    return true;
}

bool probeAacraidController(DescriptorFields& controller)
{
    const std::optional<std::string> node = GetAACNodeName(controller.sysfsPath);
    if (!node)
        return false;
    controller.nodePath = *node;
    return readAacAdapterInfo(controller);
}

} // namespace

void describeAsCissController(DescriptorFields& adapter)
{
    adapter.deviceKind = DeviceKind::kArrayController;
    adapter.setRoute(Route::Ciss);
    adapter.address = makeCissAddress(kControllerLun);
}

bool addArrayController(DescriptorFields& controller, DescriptorList& controllers, EnStorageAdapterType type)
{
    controller.state = DeviceState::kOk;
    const bool reachable = type == CISS_CONTROLLER ? probeCissController(controller)
                                                   : type == AACRAID_CONTROLLER && probeAacraidController(controller);
    if (!reachable)
        return false;

    controller.slot = "UNKNOWN";
    DebugLog::print(LogMask::kDiscovery, "Discovered Korvane Controller. BaseID: %s. Node: %s. Driver ID: %s",
                    controller.sysfsPath.c_str(), controller.nodePath.c_str(), controller.driverName.c_str());
    controllers.push_back(joinDescriptor(controller));
    return true;
}

} // namespace Core::SysMod
