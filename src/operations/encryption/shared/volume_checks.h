#pragma once

// What encryption operations ask about logical drives and arrays, as of their last reading.

#include "core/filter.h"

namespace Operations {

/// No logical drive says so while encryption is off.
bool isEncrypted(const Core::Device& logicalDrive);

// About the logical drives at or below the device.

/// Also while encryption is off.
bool hasEncryptedLogicalDrive(Core::Device& device);

/// One is being rekeyed or encoded, or waits for that.
bool hasLogicalDriveChangingKeys(Core::Device& device);

bool hasLogicalDriveWithoutKey(Core::Device& device);

/// A backup, restore or removal of the logical drive's volatile keys is under way. A drive that does not report
/// that status moves none.
bool isMovingVolatileKeys(const Core::Device& logicalDrive);

/// Whether the keys of a logical drive can be made volatile or lasting, or be backed up or restored.
Core::FilterReturn checkVolatileKeyApplicable(const Core::Device& logicalDrive);

/// A cache array, or part of a split mirror: its data are never rewritten under another key.
bool isOfTypeWithFixedKeys(const Core::Device& array);

} // namespace Operations
