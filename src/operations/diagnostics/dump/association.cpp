#include "operations/diagnostics/dump/association.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Operations {

AssociationKey associationByUniqueId(const Core::Device& device)
{
    return {{ATTR_NAME_UNIQUE_ID, device.GetValueFor(ATTR_NAME_UNIQUE_ID)}};
}

AssociationKey associationByLogicalDriveNumber(std::uint16_t driveNumber)
{
    return {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE}, {ATTR_NAME_DRIVE_NUMBER, driveNumber}};
}

AssociationKey associationByDeviceNumber(std::uint16_t deviceNumber)
{
    return {{ATTR_NAME_DEVICE_NUMBER, deviceNumber}};
}

AssociationKey associationByBusTarget(std::uint16_t address, Core::Device& device)
{
    return associationByDeviceNumber(deviceNumberFromBusTarget(address, device));
}

std::uint16_t deviceNumberFromBusTarget(std::uint16_t address, Core::Device& device)
{
    constexpr unsigned kTargetsPerPort = 7;

    const auto controller = Core::findDescendant(findControllerOrHBA(device), ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    if (!controller || !controller->HasAttribute(ATTR_NAME_DRIVES_PER_PORT))
        return address;

    const auto drivesPerPort = controller->GetNumber<std::uint16_t>(ATTR_NAME_DRIVES_PER_PORT, 0);
    return static_cast<std::uint16_t>(address / kTargetsPerPort * drivesPerPort + address % kTargetsPerPort);
}

} // namespace Operations
