#include "operations/config/cache/array_accelerator.h"
#include "operations/config/cache/flush_disable_cache.h"
#include "operations/config/cache/logical_drive_acceleration.h"
#include "operations/config/cache/split_read_cache.h"
#include "operations/config/cache/ssd/create_caching_logical_drive.h"
#include "operations/config/cache/ssd/delete_ssd_caching.h"
#include "operations/config/cache/ssd/modify_ssd_caching.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList cacheClasses()
{
    return {
        creatorOf<WriteCreateCachingLogicalDrive>(),
        creatorOf<WriteDeleteSSDCaching>(),
        creatorOf<WriteFlushDisableCache>(),
        creatorOf<WriteManageArrayAccelerator>(),
        creatorOf<WriteManageLogicalDriveAcceleration>(),
        creatorOf<WriteManageSSDCaching>(),
        creatorOf<WriteSetSplitReadCache>(),
    };
}

} // namespace Operations
