#pragma once

// Which drives can stand by for an array. These rules only read the tree.

#include "core/capability.h"
#include "core/operation_return.h"
#include "operations/config/array/drive_rules.h"
#include "schema/visitors.h"

#include <optional>

namespace Operations {

bool hasRaid0Drive(const Core::Device& array);
bool hasRoamingSpares(const Core::Device& array);

/// Offers the possible spares, under each rebuild mode if the controller has two. Adds nothing if there are none.
void describeSpareCandidates(const Schema::Array& array, Core::Capability& root);

/// Whether describeSpareCandidates would offer anything; it stops at the first drive on offer.
bool hasSpareCandidates(const Schema::Array& array);

/// An array that a change is to make, on its controller as the change leaves that up to the array: its data drives,
/// what its logical drives will be, the drives that are unassigned then, and the spares of the other arrays whose
/// spares are dedicated then.
struct PlannedArray {
    bool isCaching = false;
    PhysicalDrives dataDrives;
    bool hasRaid0Drive = false;
    bool hasFaultTolerantDrive = false;
    PhysicalDrives unassigned;
    PhysicalDrives dedicatedSparesOfOthers;
    /// Whether the controller activates spares predictively then; unset where it keeps the mode that it has.
    std::optional<bool> rebuildsPredictively;
};

/// Whether the controller activates spares predictively once the array is made as planned.
bool rebuildsPredictively(const PlannedArray& array, const Core::Device& controller);

/// Whether the spare operation will offer the array anything once it is made.
bool hasSpareCandidates(const PlannedArray& array, const Core::Device& controller);

/// Whether the spare operation will offer the array that rebuild mode once it is made.
bool offersSpareMode(const PlannedArray& array, const Core::Device& controller, std::string_view mode);

/// Fails with the reason why the drive cannot be a spare of the array.
Core::OperationReturn checkCanBeSpare(const Core::Device& drive, const Schema::Array& array,
                                      const Core::Device& controller);

/// The same for an array that a change is to make, of a drive that is unassigned or a spare then.
Core::OperationReturn checkCanBeSpare(const Core::Device& drive, const PlannedArray& array,
                                      const Core::Device& controller);

} // namespace Operations
