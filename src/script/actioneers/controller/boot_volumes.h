#pragma once

// The logical drives from which a controller boots. Neither step rediscovers the controller.

#include "core/fwd.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

class CError;
struct CommandType;

/// For a BOOTVOLUMEPRIMARY or BOOTVOLUMESECONDARY statement, whose value is "NONE", the number of a logical drive or
/// its unique identifier. Reports nothing: on false `detail` says why. Where `judged` is given, the operation is judged
/// by it in place of the tree, as a trial before a change judges it, and nothing is sent; the logical drive is judged
/// by `logicalDrives`, the numbers of those that the controller will hold counted from 0, where they are known.
[[nodiscard]] bool setControllerBootVolume(const Core::DevicePtr& controller, const CommandType& statement,
                                           std::string& detail, const Core::FilterReturn* judged = nullptr,
                                           const std::optional<std::set<std::uint16_t>>& logicalDrives = std::nullopt);

/// False after one error.
[[nodiscard]] bool setLogicalDriveBootVolume(const Core::DevicePtr& logicalDrive, bool primary, CError& errors);
