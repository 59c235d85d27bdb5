#pragma once

#include "core/fwd.h"

class CError;

/// Brings the tree below a controller in line with the hardware. False, after a report, if its arrays or its drives
/// could not all be read: on such a tree a drive in use may look free, so no step may follow.
[[nodiscard]] bool rediscover(const Core::DevicePtr& controller, CError& errors);
