#pragma once

#include "os/discovery/device_lists.h"

namespace Core::SysMod {

/// The volumes in the logical LUN list of an array controller.
LogicalDevices DiscoverLogicalDevices(const DeviceDescriptor& controller);

/// Enters a logical drive that the LUN list lacks, addressed by its number; sends nothing. Such a drive takes no block
/// I/O. False, with nothing changed, when `local` has the number already.
bool DiscoverBMICLogicalDrive(const DeviceDescriptor& controller, std::uint16_t number, LogicalDriveDescriptors& local);

} // namespace Core::SysMod
