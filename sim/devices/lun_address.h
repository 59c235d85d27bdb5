#pragma once

#include "sim/firmware/scsi.h"

/// How an array controller addresses what lies behind it. The controller itself is all zeros.
namespace Sim {

using LunAddress = std::array<std::uint8_t, 8>;

LunAddress lunAddressOf(const Device& device);
LunAddress lunAddressOf(const LogicalDrive& volume);
LunAddress lunAddressOf(const RemoteVolume& volume);

/// Nothing for an address that is not in use, and for a remote volume, which takes no commands.
std::optional<Unit> findUnit(Controller& controller, const LunAddress& address);

} // namespace Sim
