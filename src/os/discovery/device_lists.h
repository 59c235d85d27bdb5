#pragma once

#include "os/device_descriptor.h"

#include <cstdint>
#include <map>
#include <vector>

/// What discovery finds. It never reports an error: a device that fails a test is left out, or described less
/// specifically. Nothing is sorted; lists keep the order in which the system or the controller gave them.
namespace Core::SysMod {

using DescriptorList = std::vector<DeviceDescriptor>;

struct StorageAdapters {
    DescriptorList arrayControllers;
    DescriptorList csmiHbas;
    DescriptorList nvmeDevices;
    DescriptorList otherHbas; ///< May hold an adapter twice: as a PCI device and as a SCSI host.
};

/// By DeviceType.
using DevicesByType = std::map<std::uint16_t, DescriptorList>;

/// By logical drive number.
using LogicalDriveDescriptors = std::map<std::uint16_t, DeviceDescriptor>;

struct LogicalDevices {
    DescriptorList external; ///< The volumes of external controllers.
    LogicalDriveDescriptors local;
};

} // namespace Core::SysMod
