#include "operations/discovery/location.h"

#include "commands/payloads/physical_drive.h"
#include "common/text.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/storage_enclosure.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::string_view kUnknownPort = "??";
constexpr std::uint8_t kUnknownPlace = 0xFF;

std::string placeText(std::uint8_t number, const char* unknown)
{
    return number == kUnknownPlace ? unknown : std::to_string(number);
}

const Core::Device* enclosureOf(const Core::Device& controller, std::uint16_t deviceNumber)
{
    for (const Core::DevicePtr& child : controller.Children()) {
        const auto* enclosure = dynamic_cast<const Schema::StorageEnclosure*>(child.get());
        if (enclosure && enclosure->Holds(deviceNumber) && enclosure->IsPresent())
            return enclosure;
    }
    return nullptr;
}

/// The first cage takes the drives that none of them lists.
const Core::Device* cageOf(const Core::Device& enclosure, std::uint16_t deviceNumber)
{
    const auto cages = Core::children<Schema::DriveCage>(enclosure);
    for (const auto& cage : cages) {
        if (cage->GetDriveMap().test(deviceNumber))
            return cage.get();
    }
    return cages.empty() ? nullptr : cages.front().get();
}

} // namespace

std::string connectorName(const Core::Device& controller, Common::ByteView longName, Common::ByteView shortName)
{
    const std::string name =
        controller.IsAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED) ? Trim(longName.text()) : "";
    return name.empty() ? shortName.text() : name;
}

void publishLocation(Core::Device& device, const Core::Device& controller, const PHYSICAL_DRIVE_STATUS& identity)
{
    const std::string port = connectorName(controller, Common::bytesOf(identity.bLongConnectorName),
                                           Common::bytesOf(identity.sPhysicalPort));
    device.AddAttribute(ATTR_NAME_PORT, port == kUnknownPort ? ATTR_VALUE_PORT_UNKNOWN : port);
    device.AddAttribute(ATTR_NAME_BOX, placeText(identity.bPhysicalBox, ATTR_VALUE_BOX_UNKNOWN));
    device.AddAttribute(ATTR_NAME_BAY, placeText(identity.bPhysicalBay, ATTR_VALUE_BAY_UNKNOWN));
}

bool belongsTo(const Core::Device& parent, std::uint16_t deviceNumber)
{
    if (parent.IsType(Schema::DriveCage::kType)) {
        const Core::DevicePtr enclosure = parent.GetParent();
        return belongsTo(*enclosure, deviceNumber) && cageOf(*enclosure, deviceNumber) == &parent;
    }
    if (parent.IsType(Schema::StorageEnclosure::kType))
        return enclosureOf(*parent.GetParent(), deviceNumber) == &parent;
    return enclosureOf(parent, deviceNumber) == nullptr;
}

} // namespace Operations
