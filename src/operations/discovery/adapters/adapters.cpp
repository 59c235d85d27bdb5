#include "operations/discovery/adapters/adapters.h"

#include "commands/bmic/controller_commands.h"
#include "common/checksum.h"
#include "common/hex.h"
#include "common/text.h"
#include "operations/discovery/field_text.h"
#include "operations/info/controller/read_controller_info.h"
#include "os/catalogue/controller_catalogue.h"
#include "os/catalogue/controller_mask.h"
#include "os/iterators.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/failed_array_controller.h"
#include "schema/controller/host_bus_adapter.h"

#include <vector>

using namespace Interface::Vocabulary;
using Core::SysMod::DescriptorFields;

namespace Operations {
namespace {

constexpr std::uint8_t kUnknownSlot = 0xFF;
constexpr std::string_view kNoPciId = "0000";

/// Some hexadecimal digits of a descriptor's PCI location.
struct PciLocationPart {
    const char* attribute;
    std::size_t offset;
    std::size_t digits;
};
constexpr PciLocationPart kPciDomain{ATTR_NAME_PCI_DOMAIN, 0, 4};
constexpr PciLocationPart kPciBus{ATTR_NAME_PCI_BUS, 4, 2};
constexpr PciLocationPart kPciDevice{ATTR_NAME_PCI_DEVICE, 6, 2};
constexpr PciLocationPart kPciFunction{ATTR_NAME_PCI_FUNCTION, 8, 2};

std::string hexToDecimal(std::string_view digits)
{
    return digits.empty() ? "" : std::to_string(HexStringToUInt64(digits));
}

void publishPciLocation(Core::Device& adapter, std::string_view location, std::initializer_list<PciLocationPart> parts)
{
    for (const PciLocationPart& part : parts) {
        if (location.size() >= part.offset + part.digits)
            adapter.AddAttribute(part.attribute, hexToDecimal(location.substr(part.offset, part.digits)));
    }
}

std::string senseSlot(BMICDevice& transport, const IDENTIFY_CONTROLLER& identity)
{
    SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
    const std::uint8_t slot =
        subsystem.execute(transport) ? subsystem.payload().bControllerSlotNumber : identity.bPCISlot;
    return slot == kUnknownSlot ? ATTR_VALUE_SLOT_UNKNOWN : std::to_string(slot);
}

/// The key names the controller's lock between processes, so it rests on the one field that never changes.
std::string controllerKey(const DescriptorFields& fields)
{
    return std::to_string(Common::crc32Of(fields.sysfsPath));
}

void addFailedController(Core::Device& root, const std::string& descriptor, const std::string& name)
{
    const auto controller = std::make_shared<Schema::FailedArrayController>(descriptor);
    controller->SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK);
    controller->SetAttribute(ATTR_NAME_CONTROLLER_NAME, name);
    root.AddDevice(controller);
}

Core::OperationReturn addController(Core::Device& root, const std::string& descriptor, const std::string& name)
{
    ConcreteBMICDevice transport(descriptor, kFixedLogicalDrives, kFixedPhysicalDrives);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    Core::OperationReturn result;
    if (!executeAndReport(identify, transport, result))
        return result;

    const IDENTIFY_CONTROLLER& identity = identify.payload();
    const DescriptorFields fields = Core::SysMod::splitDescriptor(descriptor);
    const auto controller = std::make_shared<Schema::ArrayController>(
        descriptor, maxLogicalDrives(identity), maxPhysicalDrives(identity), controllerKey(fields));
    controller->UpdateIdentifyFlags(identify.buffer(), Operations::ReadArrayControllerInfo::isNotInHbaMode(identity));
    controller->AddAttribute(ATTR_NAME_CONTROLLER_NAME, name);
    controller->AddAttribute(ATTR_NAME_MARKETING_NAME, Trim(fieldText(identity.sProductID)));
    controller->AddAttribute(ATTR_NAME_FIRMWARE_VERSION, fieldText(identity.sRAMFirmwareRev));
    controller->AddAttribute(ATTR_NAME_SLOT, senseSlot(transport, identity));
    controller->AddAttribute(ATTR_NAME_DRIVER_NAME, fields.driverName);
    controller->AddAttribute(ATTR_NAME_DRIVER_VERSION, Trim(fields.driverVersion));
    controller->AddAttribute(ATTR_NAME_SUBSYSTEM_ID, hexToDecimal(fields.pciSubsystemId));
    publishPciLocation(*controller, fields.pciLocation, {kPciBus, kPciFunction});
    root.AddDevice(controller);
    return result;
}

void addHostBusAdapter(Core::Device& root, const std::string& descriptor, const char* adapterType)
{
    const DescriptorFields fields = Core::SysMod::splitDescriptor(descriptor);
    const auto adapter = std::make_shared<Schema::HostBusAdapter>(descriptor);
    adapter->AddAttribute(ATTR_NAME_ADAPTER_TYPE, adapterType);
    adapter->AddAttribute(ATTR_NAME_MARKETING_NAME, fields.description);
    adapter->AddAttribute(ATTR_NAME_SERIAL_NUMBER, fields.serialNumber);
    adapter->AddAttribute(ATTR_NAME_FIRMWARE_VERSION, fields.firmwareVersion);
    adapter->AddAttribute(ATTR_NAME_OPTION_ROM_VERSION, fields.biosVersion);

    // An adapter is known by these, and the placeholders of plain SCSI hosts would make them all one.
    if (fields.pciId != kNoPciId) {
        adapter->AddAttribute(ATTR_NAME_DEVICE_ID, hexToDecimal(fields.pciId));
        adapter->AddAttribute(ATTR_NAME_SUBSYSTEM_ID, hexToDecimal(fields.pciSubsystemId));
        publishPciLocation(*adapter, fields.pciLocation, {kPciDomain, kPciBus, kPciDevice, kPciFunction});
    }
    root.AddDevice(adapter);
}

} // namespace

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot& root)
{
    Core::OperationReturn result;
    // The serial number that the driver's listing gave each controller that did not answer, the one thing known of it.
    std::vector<std::string> unanswered;
    const StorageAdapterIterator adapters;
    for (const std::string& descriptor : adapters.arrayControllers) {
        const DescriptorFields fields = Core::SysMod::splitDescriptor(descriptor);
        const std::string name(Core::SysMod::lookupControllerName(HexTextToValue<std::uint32_t>(fields.pciSubsystemId),
                                                                  HexTextToValue<std::uint32_t>(fields.pciId)));
        if (name.empty() || !Core::SysMod::isControllerAllowed(name))
            continue;

        if (fields.state != Core::SysMod::DeviceState::kOk) {
            addFailedController(root, descriptor, name);
        } else if (const Core::OperationReturn added = addController(root, descriptor, name); !added) {
            unanswered.push_back(fields.serialNumber);
            if (result)
                result = added;
        }
    }
    result.AddList(ATTR_NAME_SERIAL_NUMBER, unanswered);
    return result;
}

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot& root)
{
    const StorageAdapterIterator adapters;
    for (const std::string& descriptor : adapters.csmiHbas)
        addHostBusAdapter(root, descriptor, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    for (const std::string& descriptor : adapters.nvmeDevices)
        addHostBusAdapter(root, descriptor, ATTR_VALUE_ADAPTER_TYPE_NVME);
    for (const std::string& descriptor : adapters.otherHbas)
        addHostBusAdapter(root, descriptor, ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA);
    return Core::success();
}

} // namespace Operations
