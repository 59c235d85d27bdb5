#include "operations/registry/classes/catalogue.h"

#include "operations/info/array/read_array_info.h"
#include "operations/info/controller/read_bootable_status.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "operations/info/logical_drive/read_expand_rebuild_info.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "operations/info/wear/read_extended_info.h"

namespace Operations {

CreatorList informationClasses()
{
    return {
        creatorOf<ReadArrayControllerBootableStatus>(),
        creatorOf<ReadArrayControllerInfo>(),
        creatorOf<ReadArrayInfo>(),
        creatorOf<ReadExpandRebuildInfo>(),
        creatorOf<ReadExtendedInfo>(),
        creatorOf<ReadLogicalDriveInfo>(),
        creatorOf<ReadPhysicalDriveInfo>(),
    };
}

} // namespace Operations
