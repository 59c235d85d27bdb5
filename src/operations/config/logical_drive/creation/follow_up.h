#pragma once

// What is left to do once the controller has a new logical drive.

#include "core/operation_return.h"
#include "schema/visitors.h"

#include <span>

namespace Operations {

/// Gives one drive the controller's cache or takes it away; the others keep theirs.
Core::OperationReturn applyLogicalDriveAccelerator(Schema::Array& array, std::uint16_t driveNumber, bool accelerate);

/// A disk that has become a data drive can no longer be booted from. Where it was named as a boot volume and the
/// controller's parameters could not be read or written, that is noted as left undone.
void clearDataDriveBootLuns(Schema::ArrayController& controller, const Schema::Array& array);

/// Adds the drives to the tree, at less cost than a reenumeration. One that the host does not list yet is left out.
void addCreatedLogicalDrives(Schema::ArrayController& controller, Schema::Array& array,
                             std::span<const std::uint16_t> driveNumbers);

} // namespace Operations
