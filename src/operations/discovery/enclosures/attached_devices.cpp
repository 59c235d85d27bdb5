#include "operations/discovery/enclosures/attached_devices.h"

#include "commands/payloads/inquiry.h"
#include "commands/payloads/physical_drive.h"
#include "commands/scsi/inquiry_commands.h"
#include "common/hex.h"
#include "common/sync/mutex.h"
#include "core/device_queries.h"
#include "operations/discovery/field_text.h"
#include "operations/discovery/location.h"
#include "os/iterators.h"
#include "schema/controller/external_array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"

using namespace Interface::Vocabulary;
using Schema::PhysicalDrive;
namespace DeviceType = Core::SysMod::DeviceType;

namespace Operations {
namespace {

constexpr std::size_t kWorldWideIdLength = 8;

/// The devices of that type that are to be children of `parent`; none unless it is or lies below a controller.
Core::SysMod::DescriptorList devicesOf(const Core::Device& parent, std::uint16_t type)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(parent);
    if (!controller)
        return {};
    auto descriptors = PhysicalDeviceIterator(controller->ConcreteSCSIDevice::getDescriptor()).ofType(type);
    std::erase_if(descriptors, [&](const std::string& descriptor) {
        return !belongsTo(parent, Core::SysMod::getDescriptorNumber(descriptor));
    });
    return descriptors;
}

/// The texts keep their blanks. False when the device does not answer.
bool publishInquiry(Core::Device& device, SCSIDevice& transport)
{
    ReportStandardInquiry inquiry;
    if (!inquiry.execute(transport))
        return false;
    const auto data = inquiry.reply().read<SCSI_STANDARD_INQUIRY_DATA>();
    device.AddAttribute(ATTR_NAME_VENDOR_ID, fieldText(data.sVendorID));
    device.AddAttribute(ATTR_NAME_PRODUCT_ID, fieldText(data.sProductID));
    device.AddAttribute(ATTR_NAME_FIRMWARE_REVISION, fieldText(data.sProductRevisionLevel));
    return true;
}

std::string worldWideId(const PHYSICAL_DRIVE_STATUS& identity)
{
    return bytesToHex(identity.bWWID, kWorldWideIdLength);
}

Core::OperationReturn discoverExpanders(Core::Device& parent)
{
    for (const std::string& descriptor : devicesOf(parent, DeviceType::kExpander))
        parent.AddDevice(std::make_shared<Schema::Expander>(descriptor));
    return Core::success();
}

void addProcessorsBehindController(Core::Device& parent, Schema::ArrayController& controller)
{
    for (const std::string& descriptor : devicesOf(parent, DeviceType::kSep)) {
        const auto processor = std::make_shared<Schema::SEP>(descriptor);
        if (!publishInquiry(*processor, *processor))
            continue;
        if (PhysicalDrive::Identity identity;
            PhysicalDrive::IdentifyPhysicalDrive(controller, processor->GetDeviceNumber(), identity)) {
            processor->AddAttribute(ATTR_NAME_WWID, worldWideId(*identity));
            publishLocation(*processor, controller, *identity);
        }
        parent.AddDevice(processor);
    }
}

/// The tree gets a copy, as the enclosure shares its processor object with its clones.
void addProcessorBehindAdapter(Schema::StorageEnclosure& enclosure)
{
    const auto processor = std::dynamic_pointer_cast<Schema::SEP>(enclosure.GetSEP()->Clone());
    if (!processor || !publishInquiry(*processor, *processor))
        return;
    processor->AddAttribute(ATTR_NAME_WWID,
                            Core::SysMod::getAddressText(processor->ConcreteSCSIDevice::getDescriptor()));
    enclosure.AddDevice(processor);
}

/// The number of an external controller may also be that of a drive, whose identity would then come back.
void publishWorldWideId(Schema::ExternalArrayController& external, Schema::ArrayController& controller)
{
    PhysicalDrive::Identity identity;
    if (PhysicalDrive::IdentifyPhysicalDrive(controller, external.GetDeviceNumber(), identity) &&
        PhysicalDrive::ToInterfaceValue(identity->bDeviceType) == ATTR_VALUE_INTERFACE_CONTROLLER)
        external.AddAttribute(ATTR_NAME_WWID, worldWideId(*identity));
}

} // namespace

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller)
{
    return discoverExpanders(controller);
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure)
{
    return discoverExpanders(enclosure);
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController& controller)
{
    addProcessorsBehindController(controller, controller);
    return Core::success();
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure& enclosure)
{
    if (const auto controller = Core::ancestor<Schema::ArrayController>(enclosure))
        addProcessorsBehindController(enclosure, *controller);
    else if (enclosure.GetSEP())
        addProcessorBehindAdapter(enclosure);
    return Core::success();
}

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController& controller)
{
    const PhysicalDeviceIterator devices(controller.ConcreteSCSIDevice::getDescriptor());
    for (const std::string& descriptor : devices.ofType(DeviceType::kExternalArrayController)) {
        const auto external = std::make_shared<Schema::ExternalArrayController>(descriptor);
        if (!publishInquiry(*external, *external))
            continue;
        publishWorldWideId(*external, controller);
        controller.AddDevice(external);
    }
    return Core::success();
}

std::string normalizeProductId(const Core::Device& device)
{
    // The flash jobs ask from threads of their own.
    static Common::Synchronization::ProcessMutex GPIDmutex;
    const std::lock_guard lock(GPIDmutex);
    return device.GetValueFor(ATTR_NAME_PRODUCT_ID);
}

} // namespace Operations
