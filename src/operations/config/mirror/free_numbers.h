#pragma once

#include "commands/drive_maps/drive_map.h"
#include "schema/visitors.h"

namespace Operations {

/// Hands out the logical drive numbers that the tree shows as free on an array's controller, lowest first.
class FreeLogicalDriveNumbers {
public:
    explicit FreeLogicalDriveNumbers(const Schema::Array& array);

    /// When all are in use, one that the controller will refuse.
    std::uint16_t take();

private:
    LogicalDriveMap m_used;
};

} // namespace Operations
