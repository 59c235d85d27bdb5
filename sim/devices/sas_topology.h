#pragma once

#include "sim/model/adapter.h"

/// How devices are cabled. A device hangs on the expander of its port and box, an expander on that of the box before
/// it, and either on the adapter when there is no such expander.
namespace Sim {

/// In the order of their phys. With a null `expander`: what hangs on the adapter itself.
std::vector<const Device*> attachedDevices(const Adapter& adapter, const Device* expander);

/// How the other end of a link sees a device: the codes of SMP DISCOVER, which CSMI shares.
std::uint8_t attachedTypeOf(const Device& device);
std::uint8_t targetProtocolsOf(const Device& device);

} // namespace Sim
