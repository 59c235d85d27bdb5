#include "operations/config/array/automatic/auto_configure_storage.h"
#include "operations/config/array/automatic/configure_unassigned_drives.h"
#include "operations/config/array/automatic/configure_unused_space.h"
#include "operations/config/array/automatic/create_array_and_raid0.h"
#include "operations/config/array/create_array.h"
#include "operations/config/array/delete_array.h"
#include "operations/config/array/reshape/heal_array.h"
#include "operations/config/array/reshape/move_array.h"
#include "operations/config/array/reshape/move_logical_drive.h"
#include "operations/config/array/reshape/rearrange.h"
#include "operations/config/array/reshape/resize_array.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList arrayClasses()
{
    return {
        creatorOf<WriteAlignLogicalDrives>(),
        creatorOf<WriteAutoConfigureStorage>(),
        creatorOf<WriteConfigureUnassignedPhysicalDrive>(),
        creatorOf<WriteConfigureUnusedSpace>(),
        creatorOf<WriteCreateArray>(),
        creatorOf<WriteCreateArrayAndR0>(),
        creatorOf<WriteCreateCachingArray>(),
        creatorOf<WriteDeleteArray>(),
        creatorOf<WriteDeleteArrayDrive>(),
        creatorOf<WriteExpandArray>(),
        creatorOf<WriteHealArray>(),
        creatorOf<WriteMoveArray>(),
        creatorOf<WriteMoveLogicalDrive>(),
        creatorOf<WriteRemoveArrayGaps>(),
        creatorOf<WriteShrinkArray>(),
    };
}

} // namespace Operations
