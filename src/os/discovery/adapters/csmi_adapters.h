#pragma once

#include "os/discovery/device_lists.h"

#include <map>
#include <string>

namespace Core::SysMod {

/// PCI devices of the CSMI driver, by PCI location.
using CsmiCandidates = std::map<std::string, DescriptorFields>;

/// Asks the driver's control node, number by number, which PCI device each of its controllers is. The candidates that
/// it names go to `csmiHbas`, the rest to `otherHbas`.
void addCsmiAdapters(CsmiCandidates candidates, StorageAdapters& adapters);

} // namespace Core::SysMod
