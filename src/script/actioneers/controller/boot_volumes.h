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
/// its unique identifier. Reports no error: on false `detail` says why; `errors` takes the warning of a boot volume
/// named by a logical drive that this run took away (inPlaceOfTakenAway). Where `judged` is given, the operation is
/// judged by it in place of the tree, as a trial before a change judges it, and nothing is sent; the logical drive is
/// judged by `logicalDrives`, the numbers of those that the controller will hold counted from 0, where they are known.
[[nodiscard]] bool setControllerBootVolume(const Core::DevicePtr& controller, const CommandType& statement,
                                           std::string& detail, CError& errors,
                                           const Core::FilterReturn* judged = nullptr,
                                           const std::optional<std::set<std::uint16_t>>& logicalDrives = std::nullopt);

/// Notes the logical drives at or below `device` that a clearing, a deletion or a join is about to take away, each with
/// its controller and number, so that a boot volume that the script names later by the identifier of one of them is not
/// set to a volume that is gone.
void noteLogicalDrivesTakenAway(const Core::DevicePtr& device);

/// The identifier that a boot volume named by `uniqueId` is set to. Where that names a logical drive that this run took
/// away, as a clearing does before the script builds the controller again, the logical drive that holds its number now
/// took its place, and the warning says so; where none holds it, empty. Any other is kept.
[[nodiscard]] std::string inPlaceOfTakenAway(const Core::DevicePtr& controller, const std::string& uniqueId,
                                             bool primary, CError& errors);

/// False after one error.
[[nodiscard]] bool setLogicalDriveBootVolume(const Core::DevicePtr& logicalDrive, bool primary, CError& errors);
