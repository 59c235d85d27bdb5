#pragma once

#include "core/operation_return.h"
#include "operations/config/logical_drive/raid_layout.h"
#include "schema/visitors.h"

namespace Operations {

/// The values of ATTR_NAME_AUTO_REENUMERATE.
inline constexpr char kReenumerateYes[] = "YES";
inline constexpr char kReenumerateNo[] = "NO";

enum class VolumeKind { Data, Cache };

/// What a creation asks for. It has its own copy of the arguments, which a reenumeration wipes from the operation.
struct CreationRequest {
    CreationRequest(const Core::DeviceOperation& operation, const Schema::Array& array, VolumeKind volumeKind);
    CreationRequest(const CreationRequest&) = default;
    CreationRequest(CreationRequest&&) = default;
    CreationRequest& operator=(const CreationRequest&) = default;
    CreationRequest& operator=(CreationRequest&&) = default;
    /// Wipes the password of a plaintext volume.
    ~CreationRequest();

    bool isCache() const { return kind == VolumeKind::Cache; }

    /// A size for all of the volumes is shared among them.
    static std::uint64_t blocksOfEachVolume(std::uint64_t blocks, std::uint16_t volumeCount, bool isPerVolume);

    /// Refuses a RAID level, stripe size or geometry that no logical drive on these drives can have.
    Core::OperationReturn checkLayout() const;

    /// Refuses a count of new volumes that the controller, which holds `existingLogicalDrives`, cannot take beside
    /// them.
    static Core::OperationReturn checkVolumeCount(const Core::Device& controller, std::uint16_t existingLogicalDrives,
                                                  std::uint16_t volumeCount);

    /// Refuses a count or a size for which the array or its controller has no room.
    Core::OperationReturn checkSize(const Schema::Array& array, const Core::Device& controller,
                                    std::uint16_t existingLogicalDrives) const;

    Core::AttributeSource arguments;
    VolumeKind kind;
    RaidLayout layout;
    std::uint16_t stripeSize; ///< Means nothing for a cache volume.
    std::uint8_t sectorsPerTrack;
    std::uint16_t volumeCount;
    std::uint64_t blocksPerVolume;
};

} // namespace Operations
