#include "operations/config/modes/port_drives.h"

#include "core/device_queries.h"
#include "schema/drive/connectors.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

std::uint64_t connectionNumberOf(const Core::Device& port)
{
    return port.GetNumber(ATTR_NAME_PORT_CONNECTION_NUMBER);
}

bool portHasConfiguredDrive(const Core::Device& port)
{
    return std::ranges::any_of(Core::findAssociated(port, ASSOCIATION_PORT_DEVICE), [](const Core::DevicePtr& drive) {
        return drive->IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
               drive->HasAnyAttributeValue(ATTR_NAME_DRIVE_TYPE,
                                           {ATTR_VALUE_DRIVE_TYPE_DATA, ATTR_VALUE_DRIVE_TYPE_SPARE});
    });
}

bool portHasArrayDrive(const Core::Device& port)
{
    const std::string name = port.GetValueFor(ATTR_NAME_PORT_NAME);
    return std::ranges::any_of(findPhysicalDrives(findController(port)), [&](const Core::DevicePtr& drive) {
        return drive->HasAssociation(ASSOCIATION_DATA_DRIVE) && drive->GetValueFor(ATTR_NAME_PORT) == name;
    });
}

bool isSecondPath(const Core::Device& port)
{
    return std::ranges::any_of(Core::findAssociated(port, ASSOCIATION_PORT_DEVICE), [&](const Core::DevicePtr& drive) {
        const auto connector = drive->GetNumber<std::uint8_t>(ATTR_NAME_DRIVE_CONNECTOR_PHY0);
        return connector != Schema::kNoConnector && connector != connectionNumberOf(port);
    });
}

std::vector<std::uint8_t> otherPathsOf(const Core::Device& port)
{
    std::vector<std::uint8_t> others;
    for (const Core::DevicePtr& drive : Core::findAssociated(port, ASSOCIATION_PORT_DEVICE)) {
        for (const char* phy : Schema::kConnectorAttributes) {
            const auto connector = drive->GetNumber<std::uint8_t>(phy, Schema::kNoConnector);
            if (connector != Schema::kNoConnector && connector != connectionNumberOf(port))
                others.push_back(connector);
        }
    }
    others.erase(std::unique(others.begin(), others.end()), others.end());
    return others;
}

} // namespace Operations
