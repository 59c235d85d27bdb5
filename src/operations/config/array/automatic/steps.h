#pragma once

// What the operations share that do their work through other operations. A step that reenumerates wipes the arguments
// of every operation, those of its caller too.

#include "core/device_operation.h"
#include "schema/visitors.h"

#include <optional>

namespace Operations {

/// Reads the controller at or above `device` again, once more where the reading missed a box's drive map. A bare
/// failure, marked as a failed read, if any part of that fails, a drive could not be identified, or the status of the
/// boot password, which guards every change, could not be read.
Core::OperationReturn reenumerateController(const Core::Device& device);

/// Performs the operation and, if it succeeds, reenumerates the controller. The result of the first to fail, or else
/// that of the operation.
Core::OperationReturn performAndReenumerate(Core::Device& device, std::string_view operation,
                                            const Core::DeviceOperation::ArgumentList& arguments);

/// The class ATTR_NAME_RAID of a logical drive's creation; null when the array offers none.
Core::CapabilityPtr creatableRaidLevels(Schema::Array& array);

/// Of the class ATTR_NAME_RAID of a creation, the level that a logical drive asking for `raidLevel` gets: that one
/// where it is offered, and else the default. Null where there is neither.
Core::CapabilityPtr levelOrDefault(const Core::CapabilityPtr& levels, std::string_view raidLevel);

/// Creates a logical drive with the defaults of that level, or of the default level if it is not offered, and
/// reenumerates the controller. Nothing when the array offers no creation.
std::optional<Core::OperationReturn> createLargestLogicalDrive(Schema::Array& array, std::string_view raidLevel);

/// Ends the attempt to give a new array its logical drives. One that got none is marked to be dropped, and that is a
/// failure whatever `result` says.
Core::OperationReturn abandonIfEmpty(Schema::Array& array, Core::OperationReturn result);

} // namespace Operations
