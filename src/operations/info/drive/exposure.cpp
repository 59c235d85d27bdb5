// Whether the operating system sees a drive itself, and boots from it.
#include "common/hex.h"
#include "common/numbers.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/boot_target.h"
#include "operations/info/drive/drive_reading.h"
#include "schema/controller/setting_codes.h"
#include "schema/drive/connectors.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using namespace PhysicalDriveFlag;

namespace Operations::DriveInfo {
namespace {

constexpr std::uint8_t kNoConnector = 0xFF;

void publishConnectors(const Reading& reading)
{
    unsigned connected = 0;
    for (std::size_t phy = 0; phy < std::size(Schema::kConnectorAttributes); ++phy) {
        reading.drive.AddAttribute(Schema::kConnectorAttributes[phy], reading.identity.bConnectorInfo[phy]);
        connected += reading.identity.bConnectorInfo[phy] != kNoConnector;
    }
    reading.drive.SetFlag(ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, connected >= 2);
}

/// The controller's ports through which the drive is attached, as far as the tree has them.
Core::DeviceList connectedPorts(const Reading& reading)
{
    Core::DeviceList ports;
    for (const std::uint8_t connection : reading.identity.bConnectorInfo) {
        if (connection == kNoConnector)
            continue;
        if (auto port = Core::findDescendant(reading.controller, ATTR_VALUE_TYPE_PORT,
                                             {{ATTR_NAME_PORT_CONNECTION_NUMBER, Common::toString(connection)}}))
            ports.push_back(std::move(port));
    }
    return ports;
}

std::size_t countWith(const Core::DeviceList& ports, std::string_view name, std::string_view value)
{
    return std::ranges::count_if(ports, [&](const auto& port) { return port->HasAttributeValue(name, value); });
}

/// A planned array exists only in the tree.
bool isUnassignedForController(const Schema::PhysicalDrive& drive)
{
    using Schema::DriveType;
    const DriveType type = drive.GetDriveType();
    return type == DriveType::Unassigned || type == DriveType::PlannedData || type == DriveType::PlannedSpare;
}

/// For a controller on which each port has a mode of its own. Yields whether those modes offer the drive to the host.
bool publishPortModes(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    const std::string_view mode =
        Core::valueFor(Schema::SettingCodes::kPortModes, identity.bConnectorMode, ATTR_VALUE_PORT_MODE_UNKNOWN);
    const Core::DeviceList ports = connectedPorts(reading);
    drive.AddAttribute(ATTR_NAME_PORT_MODE, mode);
    drive.SetFlag(ATTR_NAME_DRIVE_PORTS_MATCH, countWith(ports, ATTR_NAME_PORT_MODE, mode) == ports.size());

    if (countWith(ports, ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA) > 0) {
        drive.AddAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
        return true;
    }
    if (countWith(ports, ATTR_NAME_PENDING_PORT_MODE, ATTR_VALUE_PENDING_PORT_MODE_HBA) > 0)
        drive.AddAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING);
    return mode == ATTR_VALUE_PORT_MODE_MIXED && isUnassignedForController(drive);
}

} // namespace

void publishHbaExposure(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;

    bool isOffered = false;
    if (controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
        drive.AddAttribute(ATTR_NAME_DRIVE_UNIQUE_ID, bytesToHex(identity.bDeviceUniqueID));
        publishConnectors(reading);
        isOffered = publishPortModes(reading);
    } else {
        isOffered = controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA) ||
                    drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
    }

    const bool isMasked = identity.dwMiscDriveFlags & kMaskedFromHost;
    drive.SetFlag(ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, isMasked);
    drive.SetFlag(ATTR_NAME_DRIVE_EXPOSED_TO_OS, isOffered && !isMasked);
}

void publishBootTarget(const Reading& reading)
{
    if (isBootTarget(reading.controller, reading.drive.GetValueFor(ATTR_NAME_DRIVE_UNIQUE_ID)))
        reading.drive.AddAttribute(ATTR_NAME_BOOT_TARGET, ATTR_VALUE_BOOT_TARGET_TRUE);
}

} // namespace Operations::DriveInfo
