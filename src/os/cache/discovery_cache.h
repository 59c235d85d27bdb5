#pragma once

#include "os/discovery/adapter_predicate.h"
#include "os/discovery/device_lists.h"

// Discovery by way of the command cache (os/cache/command_cache.h). While that is off, each call is a real discovery.

/// With the cache on only the first call discovers, with its own predicate, and enters the array controllers.
Core::SysMod::StorageAdapters
cachedDiscoverStorageAdapters(const Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate);

// For a controller that takes part in caching, the first answer is kept for as long as its record.

Core::SysMod::DevicesByType cachedDiscoverPhysicalDevices(const Core::SysMod::DeviceDescriptor& adapter);
Core::SysMod::LogicalDevices cachedDiscoverLogicalDevices(const Core::SysMod::DeviceDescriptor& controller);
Core::SysMod::DescriptorList cachedGetBlockDevices(const Core::SysMod::DeviceDescriptor& adapter);
