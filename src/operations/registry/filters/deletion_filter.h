#pragma once

// Whether a logical drive can be deleted.

#include "core/filter.h"

/// The host does not use the drive, and no SSD cache stands in the way. Unless it is the last of its array, the drives
/// behind it will move up, so the array must be able to transform too.
class FilterDeleteableLogicalDrive final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& logicalDrive) const override;
};
