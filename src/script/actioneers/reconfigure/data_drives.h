#pragma once

// Expanding, shrinking and moving an array. A drive list names, in any order, all data drives that it is to have.

#include "core/fwd.h"

#include <string>

class CError;

bool isSameDriveSet(const Core::DevicePtr& array, const std::string& driveList);

/// Whether changeDataDrives would take the list for an expansion, a shrink or a move, and not refuse it as none.
bool isDriveChangeRequest(const Core::DevicePtr& array, const std::string& driveList);

/// The list must only add drives, only drop drives, or exchange drives one for one; one that changes nothing is an
/// error too. A drive that is new to the array must be unassigned. False after an error. The caller rediscovers.
[[nodiscard]] bool changeDataDrives(const Core::DevicePtr& array, const std::string& driveList, CError& errors);
