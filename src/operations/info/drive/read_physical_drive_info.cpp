#include "operations/info/drive/read_physical_drive_info.h"

#include "core/device_queries.h"
#include "operations/discovery/location.h"
#include "operations/info/drive/drive_reading.h"
#include "operations/info/erase/sanitize.h"
#include "schema/capability_mask.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using namespace Operations::DriveInfo;

namespace Operations {
namespace {

/// What must not outlast its cause. Any other attribute that a run does not publish keeps its earlier value.
constexpr const char* kPassingAttributes[] = {
    ATTR_NAME_ERASE_STATUS,
    ATTR_NAME_ERASE_PATTERN,
    ATTR_NAME_ERASE_PERCENT_COMPLETE,
    ATTR_NAME_SANITIZE_ESTIMATED_TIME,
    ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
    ATTR_NAME_ORX_SUPPORT,
    ATTR_NAME_CURRENT_TEMPERATURE,
    ATTR_NAME_TEMPERATURE_THRESHOLD,
    ATTR_NAME_MAXIMUM_TEMPERATURE,
    ATTR_NAME_BOOT_TARGET,
};

/// The identify data hold these groups only on a controller that has the matching feature.
void publishOptionalGroups(const Reading& reading)
{
    const bool isSolidState = reading.drive.HasAnyAttributeValue(
        ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_SAS_SSD});

    if (reading.controller.IsAttributeTrue(ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT))
        publishAuthentication(reading);
    if (reading.controller.IsAttributeTrue(ATTR_NAME_GASGAUGE_SUPPORTED) && isSolidState)
        publishSsdWear(reading);
    if (reading.controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED))
        publishEncryption(reading);
}

/// Even a drive that could not be identified gets these, from whatever the controller answered.
void publishForEveryDrive(const Reading& reading, const Sanitize& sanitize)
{
    publishOptionalGroups(reading);
    publishWriteBufferModes(reading);
    publishHbaExposure(reading);
    publishBootTarget(reading);
    publishSanitizeSupport(reading, sanitize);
    publishLocation(reading.drive, reading.controller, reading.identity);
    publishMultiDomainPaths(reading);
    readMnpStatistics(reading);
}

void publishForIdentifiedDrive(const Reading& reading, Sanitize& sanitize)
{
    publishStatus(reading, sanitize);
    publishCapacity(reading);
    publishIdentity(reading);
    publishFirmwareCheck(reading);
    publishTemperatures(reading);
    if (Schema::capabilityMask().m_PDriveControllerInfo)
        publishReservedInfoSector(reading.drive);
}

} // namespace

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive& drive)
{
    const Core::DevicePtr controller = findController(drive);
    if (!controller)
        return Core::success();

    for (const char* name : kPassingAttributes)
        drive.RemoveAttribute(name);

    Schema::PhysicalDrive::Identity identity;
    const bool identified =
        Schema::PhysicalDrive::IdentifyPhysicalDrive(drive, drive.GetDeviceNumber(), identity).IsSuccess();
    drive.AddAttribute(ATTR_NAME_INTERFACE, Schema::PhysicalDrive::ToInterfaceTypeValue(identity));
    drive.AddAttribute(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, Schema::PhysicalDrive::SMRSupportNone(identity));

    const Reading reading{drive, *controller, *identity};
    Sanitize sanitize(drive); // Goes by the interface.
    publishForEveryDrive(reading, sanitize);
    if (identified)
        publishForIdentifiedDrive(reading, sanitize);
    else
        publishFailedStatus(reading);
    return Core::success();
}

bool hasUnidentifiedDrive(const Core::Device& controller)
{
    return std::ranges::any_of(findPhysicalDrives(controller),
                               [](const Core::DevicePtr& drive) { return !isIdentified(*drive); });
}

bool isIdentified(const Core::Device& drive)
{
    return drive.HasAttribute(ATTR_NAME_STAMPED);
}

bool isGone(const Core::Device& drive)
{
    return isIdentified(drive) && drive.HasAttributeValue(ATTR_NAME_BOX, ATTR_VALUE_BOX_UNKNOWN) &&
           drive.HasAttributeValue(ATTR_NAME_BAY, ATTR_VALUE_BAY_UNKNOWN);
}

bool tellsItsInterface(const Core::Device& drive)
{
    return isIdentified(drive) && !isGone(drive);
}

} // namespace Operations
