#pragma once

#include "os/device_address.h"
#include "os/device_descriptor.h"

namespace Core::SysMod {

/// A device behind an adapter is reached through the adapter's node, and shares its record in the caches.
inline DescriptorFields describeChild(const DescriptorFields& adapter, Route route, std::string address)
{
    DescriptorFields child;
    child.sysfsPath = adapter.sysfsPath;
    child.nodePath = adapter.nodePath;
    child.setRoute(route);
    child.address = std::move(address);
    return child;
}

/// A device from one of the LUN lists of an array controller.
inline DescriptorFields describeLun(const DescriptorFields& controller, const LunAddress& lun, std::uint16_t number,
                                    std::string_view kind)
{
    DescriptorFields device = describeChild(controller, controller.route(), makeCissAddress(lun));
    device.deviceNumber = std::to_string(number);
    device.deviceKind = kind;
    device.attachedAddress = controller.address;
    return device;
}

} // namespace Core::SysMod
