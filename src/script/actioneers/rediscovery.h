#pragma once

#include "core/fwd.h"

class CError;

/// Brings the tree below a controller in line with the hardware. False, after a report, if its arrays or its drives
/// could not all be read: on such a tree a drive in use may look free, so no step may follow. The report names the
/// array where what could not be read was a logical drive of one. Where the reading missed the drive map of a box, the
/// controller is read once more, so that its drives come in their order again.
///
/// An array whose logical drives could not all be read to tell whether it is transforming leaves the others
/// changeable: a step that would transform it asks checkTransformingStateSeen.
[[nodiscard]] bool rediscover(const Core::DevicePtr& controller, CError& errors);

/// As rediscover, for a reading of the device and of what it holds that looks for no new devices.
[[nodiscard]] bool reread(const Core::DevicePtr& device, CError& errors);

/// False, after a report, if the latest reading could not tell whether the array is transforming.
[[nodiscard]] bool checkTransformingStateSeen(const Core::DevicePtr& array, CError& errors);
