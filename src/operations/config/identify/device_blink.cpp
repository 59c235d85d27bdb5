#include "operations/config/identify/device_blink.h"

#include "core/device_queries.h"
#include "operations/config/identify/maintenance.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::OperationReturn;

namespace {

constexpr std::uint8_t kBlinks = 0x01; // The other flags are for load tests of the power supplies.
constexpr std::uint32_t kTicksPerSecond = 10;
constexpr std::uint32_t kLongestInterval = 24 * 60 * 60;

bool isOnHbaPort(const Core::Device& device)
{
    return std::ranges::any_of(Core::findAssociated(device, ASSOCIATION_PORT_DEVICE), [](const auto& port) {
        return port->HasAttributeValue(ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA);
    });
}

Core::FilterReturn checkPorts(const Core::Device& controller, const Core::Device& device)
{
    const bool hasArrayPort =
        std::ranges::any_of(Core::findDescendants(controller, ATTR_VALUE_TYPE_PORT), [](const auto& port) {
            return port->HasAnyAttributeValue(ATTR_NAME_PORT_MODE,
                                              {ATTR_VALUE_PORT_MODE_KORVANE, ATTR_VALUE_PORT_MODE_MIXED});
        });
    const bool hangsOnPort =
        device.HasAnyAttributeValue(ATTR_NAME_TYPE, {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
                                                     ATTR_VALUE_TYPE_DRIVE_CAGE});

    return Core::available()
        .require(hasArrayPort, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
                 "Cannot blink LEDs if all ports are in HBA mode")
        .refuseIf(hangsOnPort && isOnHbaPort(device), ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
                  "Device is connected to HBA mode port")
        .refuseIf(hangsOnPort && !device.HasAssociation(ASSOCIATION_PORT_DEVICE),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Cannot determine mode for associated port.");
}

/// The drives of a port in HBA mode are the host's. Only a mixed-mode controller links drives with their ports.
std::vector<std::uint16_t> excludeHbaPortDrives(const Core::Device& device, std::vector<std::uint16_t> drives)
{
    for (const auto& drive : Core::descendants<Schema::PhysicalDrive>(findController(device))) {
        if (isOnHbaPort(*drive))
            std::erase(drives, drive->GetDeviceNumber());
    }
    return drives;
}

std::vector<std::uint16_t> drivesOf(const Schema::Array& array, bool withSpares)
{
    PhysicalDriveMap drives = array.GetDataDriveMap();
    if (withSpares)
        drives |= array.GetSpareDriveMap();
    return drives.drives();
}

} // namespace

Core::FilterReturn WriteDeviceBlink::availability(Core::Device& device) const
{
    const Core::DevicePtr controller = findControllerOrHBA(device);
    if (!controller)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);

    const bool hasPortModes = controller->IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    return Core::available()
        .refuseIf(controller->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Cannot blink LEDs in HBA mode")
        .refuseIf(
            controller->HasAttributeValue(ATTR_NAME_PENDING_CONTROLLER_MODE, ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA),
            ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
            "Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot")
        .require(hasPortModes ? checkPorts(*controller, device) : Core::available());
}

void WriteDeviceBlink::describeArguments(Core::Device&, Core::Capability& root)
{
    root.addRange(ATTR_NAME_BLINK_INTERVAL, Core::InstanceType::Time, 0, kLongestInterval)
        .addInstance("0", Core::kDefault);
    root.addChoices(ATTR_NAME_CONCATENATE, {ATTR_VALUE_CONCATENATE_FALSE, ATTR_VALUE_CONCATENATE_TRUE},
                    ATTR_VALUE_CONCATENATE_FALSE);
}

OperationReturn WriteDeviceBlink::visit(Schema::ArrayController& controller)
{
    DriveNumbers drives;
    for (const auto& drive : Core::descendants<Schema::PhysicalDrive>(controller)) {
        if (!isOnHbaPort(*drive))
            drives.push_back(drive->GetDeviceNumber());
    }

    // These families are given the first flag whether or not it stands for a drive.
    if (controller.HasAnyAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS,
                                         ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSKEV,
                                         ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VESKARIN}))
        drives.push_back(0);
    return blinkDrives(controller, drives);
}

OperationReturn WriteDeviceBlink::visit(Schema::Array& array)
{
    return blinkDrives(array, drivesOf(array, /*withSpares=*/true));
}

OperationReturn WriteDeviceBlink::visit(Schema::DriveCage& cage)
{
    return blinkDrives(cage, excludeHbaPortDrives(cage, cage.GetDriveMap().drives()));
}

OperationReturn WriteDeviceBlink::visit(Schema::LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    const bool usesSpares =
        drive.HasAttribute(ATTR_NAME_RAID) && !drive.HasAttributeValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
    return array ? blinkDrives(drive, drivesOf(*array, usesSpares)) : Core::notSupported();
}

OperationReturn WriteDeviceBlink::visit(Schema::PhysicalDrive& drive)
{
    return blinkDrives(drive, excludeHbaPortDrives(drive, {drive.GetDeviceNumber()}));
}

OperationReturn WriteDeviceBlink::visit(Schema::StorageEnclosure& enclosure)
{
    DriveNumbers drives;
    for (const auto& cage : Core::descendants<Schema::DriveCage>(enclosure))
        std::ranges::copy(cage->GetDriveMap().drives(), std::back_inserter(drives));
    return blinkDrives(enclosure, excludeHbaPortDrives(enclosure, drives));
}

OperationReturn WriteDeviceBlink::blinkDrives(const Core::Device& device, const DriveNumbers& drives) const
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return Core::notSupported();

    Maintenance maintenance;
    if (OperationReturn result = senseMaintenance(*controller, maintenance); !result)
        return result;

    const auto seconds = getArgumentNumber<std::uint32_t>(ATTR_NAME_BLINK_INTERVAL);
    const bool keepsOthers = isArgument(ATTR_NAME_CONCATENATE, ATTR_VALUE_CONCATENATE_TRUE);
    const bool starts = !keepsOthers || seconds != 0;
    if (starts) {
        maintenance->dwDuration = seconds * kTicksPerSecond + 1;
        maintenance->dwElapsed = 0;
    }

    MaintenanceFlags flags(*controller, maintenance);
    if (!keepsOthers)
        flags.reset();
    for (const std::uint16_t drive : drives)
        flags.set(drive, starts ? flags.get(drive) | kBlinks : flags.get(drive) & ~kBlinks);
    return setMaintenance(*controller, maintenance, flags);
}

} // namespace Operations
