#include "operations/discovery/drives/tape_drives.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "common/containers.h"
#include "core/device_queries.h"
#include "operations/discovery/drives/drive_descriptors.h"
#include "operations/discovery/field_text.h"
#include "operations/discovery/location.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"

using namespace Interface::Vocabulary;
namespace DeviceType = Core::SysMod::DeviceType;

namespace Operations {
namespace {

// Peripheral device types
constexpr std::uint8_t kDisk = 0;
constexpr std::uint8_t kTape = 1;
constexpr std::uint8_t kOptical = 5; // What a tape drive claims to be in disaster-recovery mode, so as to be bootable.
constexpr std::uint8_t kStandardTypeMask = 0x1F;
constexpr std::uint8_t kInformationTypeMask = 0x7F;

constexpr std::string_view kRecoveryVendors[] = {"ZELMAR  ", "VX      "};
constexpr std::string_view kRecoverySignature = "DR-";

const char* disasterRecoveryMode(const SCSI_STANDARD_INQUIRY_DATA& inquiry)
{
    if (!Common::contains(kRecoveryVendors, fieldText(inquiry.sVendorID)) ||
        !fieldText(inquiry.bVendorSpecific2).starts_with(kRecoverySignature))
        return ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED;
    return (inquiry.deviceInfo.bDeviceType & kStandardTypeMask) == kOptical ? ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED
                                                                            : ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED;
}

void publishInquiry(Schema::TapeDrive& drive, const PASS_THROUGH_SPECIAL_INQUIRY& inquiry)
{
    const auto& standard = inquiry.standardInquiryResponse;
    const auto& vendor = inquiry.zelmarInquiryResponse;
    drive.AddAttribute(ATTR_NAME_VENDOR_ID, fieldText(standard.sVendorID));
    drive.AddAttribute(ATTR_NAME_PRODUCT_ID, fieldText(standard.sProductID));
    drive.AddAttribute(ATTR_NAME_REVISION_LEVEL, fieldText(standard.sProductRevisionLevel));
    drive.AddAttribute(ATTR_NAME_ZELMAR_VENDOR_ID, fieldText(vendor.sVendorID));
    drive.AddAttribute(ATTR_NAME_ZELMAR_PRODUCT_ID, fieldText(vendor.sProductID));
    drive.AddAttribute(ATTR_NAME_ZELMAR_REVISION_LEVEL, fieldText(vendor.sProductRevisionLevel));
    drive.AddAttribute(ATTR_NAME_SERIAL_NUMBER, fieldText(inquiry.deviceInformationResponse.sSerialNumber));
    drive.AddAttribute(ATTR_NAME_OBDR_MODE, disasterRecoveryMode(standard));
}

/// Null for a device that is neither a tape drive nor a disk, or that does not answer.
Core::DevicePtr examine(Schema::ArrayController& controller, std::uint16_t number, DriveDescriptors& descriptors)
{
    SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait> inquiry(number);
    if (!inquiry.execute(controller))
        return nullptr;
    const std::uint8_t type = inquiry.payload().deviceInformationResponse.bDeviceType & kInformationTypeMask;
    if (type != kDisk && type != kTape && type != kOptical)
        return nullptr;

    Schema::PhysicalDrive::Identity identity;
    const bool isIdentified = Schema::PhysicalDrive::IdentifyPhysicalDrive(controller, number, identity).IsSuccess();
    if (type == kDisk) {
        if (!isIdentified || identity->wLogicalBlockSize == 0)
            return nullptr;
        return std::make_shared<Schema::PhysicalDrive4KN>(descriptors.of(number, DeviceType::kPhysicalDrive), number,
                                                          Schema::DriveType::Native4K);
    }

    const auto drive = std::make_shared<Schema::TapeDrive>(descriptors.of(number, DeviceType::kTapeDrive), number);
    publishInquiry(*drive, inquiry.payload());
    if (isIdentified)
        publishLocation(*drive, controller, *identity);
    return drive;
}

Core::OperationReturn discoverNonDisks(Core::Device& parent, Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!executeAndReport(identify, controller, result))
        return result;

    // What stands in the place of an array's member has been added as that member, and must keep its role.
    NonDiskDriveMap nonDisks(controller, identify.buffer());
    for (const auto& member : Core::children<Schema::PhysicalDrive>(parent))
        nonDisks.clear(member->GetDeviceNumber());

    DriveDescriptors descriptors(controller);
    for (const std::uint16_t number : nonDisks.drives()) {
        if (const Core::DevicePtr drive =
                belongsTo(parent, number) ? examine(controller, number, descriptors) : nullptr)
            parent.AddDevice(drive);
    }
    return result;
}

} // namespace

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController& controller)
{
    return discoverNonDisks(controller, controller);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage& cage)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(cage);
    return controller ? discoverNonDisks(cage, *controller) : Core::notSupported();
}

} // namespace Operations
