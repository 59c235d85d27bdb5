#pragma once

#include "script/actioneers/sections.h"

/// Carries out one logical drive section of a configure script. `acceleration` is the value of the array section's
/// SSDFENDREL statement. False after an error.
[[nodiscard]] bool configureLogicalDrives(const Section& section, const Core::DevicePtr& array,
                                          const std::string& acceleration, CError& errors);
