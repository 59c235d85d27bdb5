#pragma once

#include "core/device.h"

#include <cstdint>

struct PHYSICAL_DRIVE_STATUS;

namespace Operations {

/// The size of a drive. It can exceed 32 bits only if the controller at or above `device` supports such drives.
std::uint64_t blockCount(const Core::Device& device, const PHYSICAL_DRIVE_STATUS& identity);

} // namespace Operations
