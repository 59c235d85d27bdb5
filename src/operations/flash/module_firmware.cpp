#include "operations/flash/module_firmware.h"

#include "commands/bmic/controller_commands.h"
#include "core/device_queries.h"
#include "operations/flash/image.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// The three commands share their opcode, and differ in this selector.
enum class Module : std::uint8_t { Cache = 0, Carrier = 1, Backplane = 2 };

/// `number` is that of the drive or of the box.
template <typename Trait>
Core::OperationReturn flashModule(const Core::DeviceOperation& operation, Core::Device& device, Module module,
                                  std::uint16_t number)
{
    static_assert(kMaxBmicTransferBytes == kMaxQuillonImageBytes);

    Common::ByteView image;
    Core::OperationReturn result = readImageBuffer(operation, kMaxBmicTransferBytes, image);
    if (!result)
        return result;
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return Core::failure();

    SetControllerCommand<Trait> command(payloadOf<Trait>(image));
    command.setParameter((number & 0xFFU) << 24 | static_cast<std::uint32_t>(module) << 16);
    command.setParameterByte(number >> 8);
    executeAndReport(command, *controller, result);
    return result;
}

bool flashesCacheAndCarriers(const Schema::ArrayController& controller)
{
    return controller.HasAnyAttributeValue(
        ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO});
}

} // namespace

Core::FilterReturn WriteFlashFBWC::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterControllerStatus(), controller)
        .require(flashesCacheAndCarriers(controller), ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED)
        .require(controller.IsAttributeTrue(ATTR_NAME_MERRADO_CACHE_SUPPORTED),
                 ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED)
        .require(controller.IsAttributeTrue(ATTR_NAME_MERRADO_CACHE_INSTALLED),
                 ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED);
}

void WriteFlashFBWC::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    describeImageFile(root);
}

Core::OperationReturn WriteFlashFBWC::visit(Schema::ArrayController& controller)
{
    return flashModule<FlashFBWCTrait>(*this, controller, Module::Cache, 0);
}

Core::FilterReturn WriteFlashDriveQuillon::availability(Schema::PhysicalDrive& drive) const
{
    const auto controller = Core::ancestor<Schema::ArrayController>(drive);
    if (!controller)
        return notApplicable();

    return Core::available()
        .require(flashesCacheAndCarriers(*controller), ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED,
                 "The operation is only supported for FW families MERRADO and GUSTRO")
        .require(drive.HasAttributeValue(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                         ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK,
                 "The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati");
}

void WriteFlashDriveQuillon::describeArguments(Schema::PhysicalDrive&, Core::Capability& root)
{
    describeImageFile(root);
}

Core::OperationReturn WriteFlashDriveQuillon::visit(Schema::PhysicalDrive& drive)
{
    return flashModule<FlashDriveQuillonTrait>(*this, drive, Module::Carrier, drive.GetDeviceNumber());
}

Core::FilterReturn WriteFlashBackplanePIC::availability(Schema::StorageEnclosure& enclosure) const
{
    return Core::available().require(enclosure.IsAttributeTrue(ATTR_NAME_BACKPLANE_PIC_PRESENT),
                                     ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE,
                                     "The operation is only supported for when the backplane has PIC present.");
}

void WriteFlashBackplanePIC::describeArguments(Schema::StorageEnclosure&, Core::Capability& root)
{
    describeImageBuffer(root, EmptyImage::Allowed);
}

Core::OperationReturn WriteFlashBackplanePIC::visit(Schema::StorageEnclosure& enclosure)
{
    return flashModule<FlashJeskarBackplaneTrait>(*this, enclosure, Module::Backplane,
                                                  enclosure.GetNumber<std::uint8_t>(ATTR_NAME_BOX_INDEX));
}

} // namespace Operations
