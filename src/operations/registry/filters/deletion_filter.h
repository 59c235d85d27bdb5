#pragma once

// Whether a logical drive can be deleted.

#include "core/device_queries.h"
#include "core/filter.h"
#include "core/operation_return.h"

#include <optional>

namespace Schema {
class LogicalDrive;
}

/// Refuses a drive whose volume the host has in use, with this comment, and one whose use cannot be told because the
/// host's mount tables could not be read.
Core::FilterReturn checkVolumeNotInUse(const Schema::LogicalDrive& drive, std::string_view inUseComment = {});

/// The failure of a change that would destroy what these drives hold, before it sends anything: where the host uses
/// one of them, or where its mount tables could not be read and so any of them may be in use. Nothing where all are
/// free.
std::optional<Core::OperationReturn> refuseWhileInUse(const Core::Devices<Schema::LogicalDrive>& drives);

/// The host does not use the drive, and no SSD cache stands in the way. Unless it is the last of its array, the drives
/// behind it will move up, so the array must be able to transform too.
class FilterDeleteableLogicalDrive final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& logicalDrive) const override;
};
