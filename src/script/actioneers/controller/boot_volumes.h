#pragma once

// The logical drives from which a controller boots. Neither step rediscovers the controller.

#include "core/fwd.h"

#include <string>

class CError;
struct CommandType;

/// For a BOOTVOLUMEPRIMARY or BOOTVOLUMESECONDARY statement, whose value is "NONE", the number of a logical drive or
/// its unique identifier. Reports nothing: on false `detail` says why.
[[nodiscard]] bool setControllerBootVolume(const Core::DevicePtr& controller, const CommandType& statement,
                                           std::string& detail);

/// False after one error.
[[nodiscard]] bool setLogicalDriveBootVolume(const Core::DevicePtr& logicalDrive, bool primary, CError& errors);
