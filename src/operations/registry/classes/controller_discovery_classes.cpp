#include "operations/registry/classes/catalogue.h"

#include "operations/discovery/adapters/adapters.h"
#include "operations/discovery/enclosures/attached_devices.h"
#include "operations/discovery/library_settings.h"
#include "operations/discovery/logical_reenumeration.h"

namespace Operations {

CreatorList controllerDiscoveryClasses()
{
    return {
        creatorOf<DiscoverArrayController>(), creatorOf<DiscoverExternalArrayController>(),
        creatorOf<DiscoverHostBusAdapter>(),  creatorOf<WriteAllowedControllerDiscovery>(),
        creatorOf<WriteBusRescanType>(),      creatorOf<WriteCacheSettings>(),
        creatorOf<WriteSetCapabilityMask>(),  creatorOf<WriteStorageReenumerate>(),
    };
}

} // namespace Operations
