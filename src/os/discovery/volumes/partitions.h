#pragma once

#include "os/device_descriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Core::SysMod {

struct PartitionInfo {
    // The partition table is not read, so these three keep their defaults.
    std::string tableKind = "UNKNOWN";
    std::string partitionGuid;
    std::string partitionTypeGuid;

    std::uint32_t partitionNumber = 0; ///< 0 stands for the whole device.
    std::uint64_t start = 0;           ///< In 512-byte sectors, as is the size.
    std::uint64_t size = 0;
    std::string mountPoints; ///< Joined with ",".
};

/// The volume itself, then its partitions, as far as they were mounted or served as swap at the last listing of block
/// devices.
std::vector<PartitionInfo> getMountedPartitions(const DeviceDescriptor& volume);

} // namespace Core::SysMod
