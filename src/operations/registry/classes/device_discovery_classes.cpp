#include "operations/registry/classes/catalogue.h"

#include "operations/discovery/adapters/ports.h"
#include "operations/discovery/arrays/arrays.h"
#include "operations/discovery/arrays/drive_groups.h"
#include "operations/discovery/associations.h"
#include "operations/discovery/drives/non_korvane_drives.h"
#include "operations/discovery/drives/phys.h"
#include "operations/discovery/drives/physical_drives.h"
#include "operations/discovery/drives/tape_drives.h"
#include "operations/discovery/enclosures/attached_devices.h"
#include "operations/discovery/enclosures/enclosures.h"
#include "operations/discovery/volumes.h"

namespace Operations {

CreatorList deviceDiscoveryClasses()
{
    return {
        creatorOf<AssociationArrayControllerPhysicalDrive>(),
        creatorOf<AssociationArrayPhysicalDrive>(),
        creatorOf<AssociationMirrorGroupPhysicalDrive>(),
        creatorOf<AssociationParityGroupPhysicalDrive>(),
        creatorOf<AssociationPhysicalDrivePhysicalDrive>(),
        creatorOf<AssociationPortDevice>(),
        creatorOf<AssociationRemoteVolumeExternalController>(),
        creatorOf<AssociationStorageVolumeDevice>(),
        creatorOf<DiscoverArray>(),
        creatorOf<DiscoverDiskExtent>(),
        creatorOf<DiscoverDriveCage>(),
        creatorOf<DiscoverExpander>(),
        creatorOf<DiscoverLogicalDrive>(),
        creatorOf<DiscoverMirrorGroup>(),
        creatorOf<DiscoverNonKorvanePhysicalDrive>(),
        creatorOf<DiscoverParityGroup>(),
        creatorOf<DiscoverPhy>(),
        creatorOf<DiscoverPhysicalDrive>(),
        creatorOf<DiscoverPorts>(),
        creatorOf<DiscoverRemoteVolumes>(),
        creatorOf<DiscoverSEP>(),
        creatorOf<DiscoverStorageEnclosure>(),
        creatorOf<DiscoverStorageVolume>(),
        creatorOf<DiscoverTapeDrive>(),
    };
}

} // namespace Operations
