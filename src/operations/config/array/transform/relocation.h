// Takes all logical drives of an array to an empty one with as many drives.
#pragma once

#include "operations/config/array/drive_selection.h"

namespace Operations {

/// Unassigned drives of one kind, enough of them for the new array.
struct ReplacementGroup {
    const char* interface;
    PhysicalDrives drives;
};
using ReplacementGroups = std::vector<ReplacementGroup>;

/// Adds the class ATTR_NAME_INTERFACE, which only sorts the drives below it. The first group is the default.
void describeReplacementGroups(Core::Capability& parent, const Schema::Array& source, const ReplacementGroups& groups);

/// The drives may be of any one interface.
JoiningRules rulesForNewArray(const Schema::Array& source, const DriveSelection& drives);

/// The logical drives are aligned if there is room for that. The source goes with the next reenumeration.
Core::OperationReturn relocate(Schema::Array& source, Schema::Array& target);

/// The same onto drives whose number and fitness the caller has checked.
Core::OperationReturn relocateToNewArray(Schema::Array& source, const DriveSelection& drives);

} // namespace Operations
