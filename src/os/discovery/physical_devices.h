#pragma once

#include "os/discovery/device_lists.h"

namespace Core::SysMod {

/// The drives, expanders, enclosure processors and external controllers behind an adapter. An array controller is
/// asked for its LUN list; any other adapter is walked phy by phy, if it speaks CSMI.
DevicesByType DiscoverUnmaskedPhysicalDevices(const DeviceDescriptor& adapter);

/// Appends the descriptor of a device that is known only by its number; sends nothing.
/// False, with nothing appended, unless `controller` is an array controller.
bool DiscoverDevicesBehindController(const DeviceDescriptor& controller, std::uint16_t number, DescriptorList& devices);

} // namespace Core::SysMod
