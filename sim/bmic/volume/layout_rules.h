#pragma once

#include "sim/model/controller.h"

namespace Sim {

/// Why the firmware will not give a logical drive the layout `wanted`; nothing when it will. What the drive of that
/// number already has is not held against it, so that a degraded or foreign one can still be changed.
[[nodiscard]] std::optional<std::string> findLayoutFault(const Controller& controller, const LogicalDrive& wanted);

/// Whether both keep the same data in the same places.
bool haveSameLayout(const LogicalDrive& one, const LogicalDrive& other);

} // namespace Sim
