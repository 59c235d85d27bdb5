#pragma once

#include "os/discovery/adapter_predicate.h"
#include "os/discovery/device_lists.h"

namespace Core::SysMod {

/// Walks the PCI devices, then the controller numbers of the CSMI driver, then the SCSI hosts.
/// An array controller that cannot be reached is in none of the lists.
StorageAdapters
discoverStorageAdapters(const Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate);

} // namespace Core::SysMod
