#pragma once

#include "core/capability.h"

namespace Operations {

inline constexpr std::uint16_t kLongestMonitorDelay = 1440; ///< In minutes.

/// Offers the default profile, the one for video on demand, and the controller's own. Below each are the performance
/// settings that the controller has, with the profile's values as the current ones.
void describePerformanceProfiles(const Core::Device& controller, Core::Capability& root);

} // namespace Operations
