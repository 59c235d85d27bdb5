#pragma once

// What hangs on a port, as far as it limits the port's mode.

#include "core/fwd.h"

#include <cstdint>
#include <vector>

namespace Operations {

std::uint64_t connectionNumberOf(const Core::Device& port);

/// A data drive or a spare is attached to the port.
bool portHasConfiguredDrive(const Core::Device& port);

/// The controller reports a data drive of some array on the port.
bool portHasArrayDrive(const Core::Device& port);

/// A drive on the port has its first phy on another one.
bool isSecondPath(const Core::Device& port);

/// The connection numbers of the other ports that the port's drives reach. A number may recur, but not twice running.
std::vector<std::uint8_t> otherPathsOf(const Core::Device& port);

} // namespace Operations
