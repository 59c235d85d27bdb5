#pragma once

// Changing the size and the layout of a logical drive in place. Asking for what it has already sends nothing. False
// means that one error has been reported. The caller rediscovers.

#include "core/fwd.h"

class CError;
struct LogicalDriveChanges;

/// Only the shrink size can make a logical drive smaller, which cuts off whatever lies at its end.
[[nodiscard]] bool resizeLogicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& array,
                                      const LogicalDriveChanges& changes, CError& errors);

/// Of RAID level, stripe size and parity groups, it keeps those that the changes leave open.
[[nodiscard]] bool migrateLogicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& array,
                                       const LogicalDriveChanges& changes, CError& errors);
