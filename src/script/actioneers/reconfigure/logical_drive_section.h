#pragma once

// The statements of a reconfigure script that are about one logical drive.

#include "script/actioneers/sections.h"

/// `number` counts from 0. Null after an error.
[[nodiscard]] Core::DevicePtr findLogicalDriveOf(const Core::DevicePtr& array, const std::string& number,
                                                 CError& errors);

/// Reads the whole section before it changes anything. Then, whatever the order of the script: number, encryption,
/// size, layout, boot volumes, cache. A size of 0 deletes the logical drive, and its array if that is left empty.
/// False after an error. The caller rediscovers.
[[nodiscard]] bool reconfigureLogicalDrive(const Section& section, const Core::DevicePtr& named,
                                           const Core::DevicePtr& array, CError& errors);
