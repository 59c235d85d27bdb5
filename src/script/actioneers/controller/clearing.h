#pragma once

// The steps that wipe a configuration, and with it the data that it describes.

#include "core/fwd.h"

#include <string>

class CError;

/// Whether a clearing of the configuration with that value clears: "YES", which spares a controller with a volume in
/// use, and ATTR_NAME_CLEAR_CONFIGURATION_FORCED, which does not. Any other value leaves the configuration alone.
bool clearsConfiguration(const std::string& value);

/// Clears where `value` says so (see clearsConfiguration); a controller without logical drives leaves nothing to do.
/// Rediscovers the controller. False after an error: the old configuration may still be there.
[[nodiscard]] bool clearConfiguration(const Core::DevicePtr& controller, const std::string& value, CError& errors);

/// The clearing that -reset makes: forced. The actioneer has refused it already where the controller's logical drives
/// were not seen.
[[nodiscard]] bool resetConfiguration(const Core::DevicePtr& controller, CError& errors);

/// Removes what a controller has stored on physical drives, then rediscovers it. A drive on which that fails is
/// reported and passed over; one that does not offer it ends the step with false.
[[nodiscard]] bool clearDriveConfiguration(const Core::DevicePtr& controller, const std::string& driveList,
                                           CError& errors);
