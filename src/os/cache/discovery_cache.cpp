#include "os/cache/discovery_cache.h"

#include "os/cache/cache_state.h"
#include "os/cache/command_cache.h"
#include "os/discovery/block_devices.h"
#include "os/discovery/logical_devices.h"
#include "os/discovery/physical_devices.h"
#include "os/discovery/storage_adapters.h"

using namespace Core::SysMod;
using namespace Core::SysMod::Cache;

namespace {

template <typename Found>
Found discoverOnce(const DeviceDescriptor& adapter, std::optional<Found> DeviceRecord::*slot,
                   Found (*discover)(const DeviceDescriptor&))
{
    if (const LockedState state; const DeviceRecord* record = state->findActive(adapter)) {
        if (record->*slot)
            return *(record->*slot);
    }

    Found found = discover(adapter);
    if (const LockedState state; DeviceRecord* record = state->findActive(adapter))
        record->*slot = found;
    return found;
}

} // namespace

StorageAdapters
cachedDiscoverStorageAdapters(const Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate)
{
    if (!isCommandCacheEnabled())
        return discoverStorageAdapters(predicate);
    if (const LockedState state; state->adapters)
        return *state->adapters;

    StorageAdapters adapters = discoverStorageAdapters(predicate);
    for (const DeviceDescriptor& controller : adapters.arrayControllers)
        addDeviceToCache(controller);
    LockedState()->adapters = adapters;
    return adapters;
}

DevicesByType cachedDiscoverPhysicalDevices(const DeviceDescriptor& adapter)
{
    return discoverOnce(adapter, &DeviceRecord::physicalDevices, DiscoverUnmaskedPhysicalDevices);
}

LogicalDevices cachedDiscoverLogicalDevices(const DeviceDescriptor& controller)
{
    return discoverOnce(controller, &DeviceRecord::logicalDevices, DiscoverLogicalDevices);
}

DescriptorList cachedGetBlockDevices(const DeviceDescriptor& adapter)
{
    return discoverOnce(adapter, &DeviceRecord::blockDevices, getBlockDevices);
}
