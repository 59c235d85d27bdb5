#pragma once

#include "os/device_descriptor.h"

#include <cstdint>
#include <optional>

namespace Core::SysMod {

/// What could not be measured is absent.
struct VolumeGeometry {
    static constexpr std::uint64_t kBytesPerSector = 512;

    std::optional<std::uint64_t> sizeInSectors;     ///< Of 512 bytes.
    std::optional<std::uint64_t> logicalBlockSize;  ///< In bytes.
    std::optional<std::uint64_t> physicalBlockSize; ///< In bytes.
    std::optional<std::uint64_t> cylinders;
    std::optional<std::uint64_t> heads;
    std::optional<std::uint64_t> sectorsPerTrack;

    /// The size in logical blocks, which are taken to be sectors when their size is unknown.
    std::optional<std::uint64_t> sizeInBlocks() const;
};

/// Measures a block device. Nothing is known of one whose node does not open.
VolumeGeometry getVolumeGeometry(const DeviceDescriptor& volume);

} // namespace Core::SysMod
