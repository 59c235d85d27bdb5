#pragma once

#include "sim/model/machine.h"

namespace Sim {

struct PciIdentity {
    std::uint32_t id; ///< The vendor in the upper half, the device in the lower.
    std::uint32_t subsystemId;
    std::uint32_t classCode;
};

/// Nothing when the catalogue has no such model.
std::optional<PciIdentity> pciIdentityOf(const Controller& controller);
PciIdentity pciIdentityOf(const Adapter& adapter);

/// The text of pci.ids, which names the host bus adapters.
std::string pciNameDatabase();

} // namespace Sim
