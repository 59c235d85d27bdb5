#pragma once

#include "sim/model/device.h"

namespace Sim {

enum class AtaTextOrder { AsOnTheWire, Readable };

/// The 512 bytes of IDENTIFY DEVICE. On the wire the two characters of each word of a text are swapped.
Bytes ataIdentityOf(const Device& drive, AtaTextOrder order);

} // namespace Sim
