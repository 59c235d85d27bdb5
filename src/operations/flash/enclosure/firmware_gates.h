#pragma once

// Old controller firmware cannot pass a download or a reset on to an enclosure processor.

#include "core/filter.h"

namespace Operations {

/// The device's array controller is in order, or else its host bus adapter speaks CSMI.
Core::FilterReturn checkPathToSEP(Core::Device& device);

// Both allow whatever lies below a host bus adapter.
Core::FilterReturn checkFirmwareFlashesSEPs(Core::Device& device);
Core::FilterReturn checkFirmwareResetsSEPs(Core::Device& device);

bool isBehindHostBusAdapter(const Core::Device& device);

} // namespace Operations
