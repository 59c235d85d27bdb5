#pragma once

// What encoding a unit and taking its encryption away both ask of it, of its array and of its controller.

#include "core/filter.h"

#include <optional>
#include <string_view>

namespace Operations {

/// The words of a refusal that one of the two operations gives.
/// The checks that come first: one-button mode, encryption on, the controller and its cache.
Core::FilterReturn checkUnitController(Core::Device& device, Core::Device& controller);

/// Refuses an array that is a cache, part of a split mirror, initializing or erasing. `isOwn` when the array is the
/// device itself rather than that of a logical drive, which the comments tell apart.
Core::FilterReturn checkArrayAllowsKeyChange(const Core::Device& array, bool isOwn);

/// The logical drive's status, its cache volume, and its array.
Core::FilterReturn checkLogicalDriveOfUnit(Core::Device& logicalDrive);

/// The logical drive of this array that the identifier names; none for another device, or one of another array.
std::optional<std::uint32_t> logicalDriveNumberIn(Core::Device& array, std::string_view identifier);

} // namespace Operations
