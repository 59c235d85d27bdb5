#pragma once

// The steps that wipe a configuration, and with it the data that it describes.

#include "core/fwd.h"

#include <string>

class CError;
struct CommandType;

/// Whether a clearing of the configuration with that value clears: "YES", which spares a controller with a volume in
/// use, and ATTR_NAME_CLEAR_CONFIGURATION_FORCED, which does not. Any other value leaves the configuration alone.
bool clearsConfiguration(const std::string& value);

/// Whether the clearing with that value is refused before it sends anything: the controller does not offer it, though
/// it has something to clear, or `Yes` finds a logical drive in use. Its own report then ends the run.
bool refusesClearingUnsent(const Core::DevicePtr& controller, const std::string& value);

/// Clears where the value of `statement`, the section's clearing of the configuration, says so (see
/// clearsConfiguration); none, or a controller without logical drives, leaves nothing to do. Rediscovers the
/// controller. False after an error, which names the statement: the old configuration may still be there.
[[nodiscard]] bool clearConfiguration(const Core::DevicePtr& controller, const CommandType* statement, CError& errors);

/// The clearing that -reset makes: forced. The actioneer has refused it already where the controller's logical drives
/// were not seen.
[[nodiscard]] bool resetConfiguration(const Core::DevicePtr& controller, CError& errors);

/// Removes what a controller has stored on physical drives, then rediscovers it. A drive on which that fails is
/// reported and passed over; one that does not offer it ends the step with false.
[[nodiscard]] bool clearDriveConfiguration(const Core::DevicePtr& controller, const std::string& driveList,
                                           CError& errors);
