// The reports on host bus adapters and on the controllers of external storage systems.

#include "operations/diagnostics/device_dumps.h"

#include "interface/vocabulary.h"
#include "operations/diagnostics/device/drive_status.h"
#include "operations/diagnostics/dump/attribute_members.h"
#include "schema/controller/external_array_controller.h"
#include "schema/controller/host_bus_adapter.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

constexpr AttributeMember kExternalControllerInfo[] = {
    {"VendorID", ATTR_NAME_VENDOR_ID},
    {"ProductID", ATTR_NAME_PRODUCT_ID},
    {"FirmwareRevision", ATTR_NAME_FIRMWARE_REVISION},
    {"ControllerPort", ATTR_NAME_CONTROLLER_PORT},
    {"WWID", ATTR_NAME_WWID},
    {"ActivePort", ATTR_NAME_ACTIVE_PORT},
    {"TBMAddress", ATTR_NAME_TBM_ADDRESS},
    {"EnclosureAddress", ATTR_NAME_ENCLOSURE_ADDRESS},
};

constexpr AttributeMember kAdapterName[] = {{"MarketingName", ATTR_NAME_MARKETING_NAME}};

constexpr AttributeMember kAdapterDetails[] = {
    {"SerialNumber", ATTR_NAME_SERIAL_NUMBER},
    {"FirmwareVersion", ATTR_NAME_FIRMWARE_VERSION},
    {"OptionROMVersion", ATTR_NAME_OPTION_ROM_VERSION},
    {"PCIBus", ATTR_NAME_PCI_BUS},
    {"PCIDevice", ATTR_NAME_PCI_DEVICE},
    {"PCIFunction", ATTR_NAME_PCI_FUNCTION},
    {"PCISubsystemID", ATTR_NAME_SUBSYSTEM_ID},
};

constexpr std::pair<const char*, const char*> kAdapterTypes[] = {
    {ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA, "VX SAS HBA"},
    {ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA, "Generic HBA"},
    {ATTR_VALUE_ADAPTER_TYPE_NVME, "NVMe"},
};

std::string adapterTypeText(const std::string& type)
{
    for (const auto& [term, text] : kAdapterTypes) {
        if (type == term)
            return text;
    }
    return type;
}

} // namespace

void dumpExternalController(Schema::ExternalArrayController& controller, const Node& root)
{
    dumpPhysicalDriveStatus(controller, root, controller.GetDeviceNumber());
    addAttributeMembers(root.addStructure("DEVICE_INFO"), controller, kExternalControllerInfo);
}

void dumpHostBusAdapter(Schema::HostBusAdapter& adapter, const Node& root)
{
    const Node info = root.addStructure("HOST_BUS_ADAPTER_INFO");
    addAttributeMembers(info, adapter, kAdapterName);
    info.addTextMember("AdapterType", adapterTypeText(adapter.GetValueFor(ATTR_NAME_ADAPTER_TYPE)));
    addAttributeMembers(info, adapter, kAdapterDetails);
}

} // namespace Operations::Diagnostics
