#pragma once

// Whether a logical drive can be deleted.

#include "core/filter.h"

namespace Schema {
class LogicalDrive;
}

/// Refuses a drive whose volume the host has in use, with this comment, and one whose use cannot be told because the
/// host's mount tables could not be read.
Core::FilterReturn checkVolumeNotInUse(const Schema::LogicalDrive& drive, std::string_view inUseComment = {});

/// The host does not use the drive, and no SSD cache stands in the way. Unless it is the last of its array, the drives
/// behind it will move up, so the array must be able to transform too.
class FilterDeleteableLogicalDrive final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& logicalDrive) const override;
};
