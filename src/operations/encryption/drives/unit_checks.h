#pragma once

// What encoding a unit and taking its encryption away both ask of it, of its array and of its controller.

#include "core/filter.h"

#include "core/fwd.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Operations {

/// The checks that come first: one-button mode, encryption on, the controller and its cache.
Core::FilterReturn checkUnitController(Core::Device& device, Core::Device& controller);

/// Refuses an array that is a cache, part of a split mirror, initializing or erasing. `isOwn` when the array is the
/// device itself rather than that of a logical drive, which the comments tell apart.
Core::FilterReturn checkArrayAllowsKeyChange(const Core::Device& array, bool isOwn);

/// The physical drive is well, behind a controller whose encryption is, and encrypted.
Core::FilterReturn checkEncryptedPhysicalDrive(Core::Device& drive, Core::Device& controller);

/// Refuses a logical drive whose status is not OK.
Core::FilterReturn checkLogicalDriveStatus(const Core::Device& logicalDrive);

/// The logical drive's cache volume, and its array.
Core::FilterReturn checkLogicalDriveSurroundings(Core::Device& logicalDrive);

/// The logical drives at or below the device whose ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION has this value, whose status
/// is OK, and whose cache, if they have one, is well.
Core::DeviceList findLogicalDrivesToChange(Core::Device& device, std::string_view encryption);

/// The numbers of the logical drives of the array that the operation names. Nothing when it names another device of
/// the controller, which would be taken for logical drive 0, or no logical drive at all; identifiers that name
/// nothing are passed over.
std::optional<std::vector<std::uint32_t>> namedLogicalDrives(const Core::DeviceOperation& operation,
                                                             Core::Device& array);

/// The class of the logical drives that may be named.
void describeNamedLogicalDrives(const Core::DeviceList& candidates, Core::Capability& root);

} // namespace Operations
