#pragma once

#include "core/capability.h"

namespace Operations {

/// How a controller says that it has no boot volume.
inline constexpr std::string_view kNoBootVolume = "00000000000000000000000000000000";

/// Offers the identifiers of what the device can boot from, local and remote; `current` is the one chosen now.
void describeBootCandidates(const Core::Device& device, std::string_view current, Core::Capability& parent);

} // namespace Operations
