#include "operations/discovery/drives/phys.h"

#include "commands/payloads/physical_drive.h"
#include "core/device_queries.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/phy.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using Schema::PhysicalDrive;

namespace Operations {
namespace {

Core::OperationReturn discoverPhys(Core::Device& device, std::uint16_t deviceNumber)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return Core::success();

    PhysicalDrive::Identity identity;
    if (auto identified = PhysicalDrive::IdentifyPhysicalDrive(*controller, deviceNumber, identity); !identified)
        return identified;

    const std::size_t count = std::min<std::size_t>(identity->wPHYCount, std::size(identity->bMaxLinkRate));
    for (std::uint16_t number = 0; number < count; ++number) {
        const auto phy = std::make_shared<Schema::Phy>(number);
        phy->SetAttribute(ATTR_NAME_NEGOTIATED_LINK_RATE,
                          PhysicalDrive::ToNegotiatedLinkRateValue(identity->bNegotiatedLinkRate[number]));
        phy->SetAttribute(ATTR_NAME_MAXIMUM_LINK_RATE,
                          PhysicalDrive::ToMaximumLinkRateValue(identity->bMaxLinkRate[number]));
        device.AddDevice(phy);
    }
    return Core::success();
}

} // namespace

Core::OperationReturn DiscoverPhy::visit(PhysicalDrive& drive)
{
    return discoverPhys(drive, drive.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::Expander& expander)
{
    return discoverPhys(expander, expander.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP& processor)
{
    return discoverPhys(processor, processor.GetDeviceNumber());
}

} // namespace Operations
