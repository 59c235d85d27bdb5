#pragma once

#include "os/device_address.h"
#include "os/device_descriptor.h"

#include <vector>

/// The two lists in which an array controller reports what lies behind it.
namespace Core::SysMod {

struct LunEntry {
    LunAddress lun;
    std::array<std::uint8_t, 16> details; ///< Their meaning depends on the list.
};

// Empty when the controller fails to answer. A list that changes while it is read is cut to the shorter length.

std::vector<LunEntry> reportPhysicalLuns(const DeviceDescriptor& controller);
std::vector<LunEntry> reportLogicalLuns(const DeviceDescriptor& controller);

} // namespace Core::SysMod
