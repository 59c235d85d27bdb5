#include "operations/config/logical_drive/create_logical_drive.h"
#include "operations/config/logical_drive/delete_logical_drive.h"
#include "operations/config/logical_drive/renumber.h"
#include "operations/config/logical_drive/set_name.h"
#include "operations/config/logical_drive/set_visibility.h"
#include "operations/config/logical_drive/transformation/extend.h"
#include "operations/config/logical_drive/transformation/migrate.h"
#include "operations/config/logical_drive/unsupported.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList logicalDriveClasses()
{
    return {
        creatorOf<WriteCreateLogicalDrive>(),   creatorOf<WriteDeleteLogicalDrive>(),
        creatorOf<WriteExtendLogicalDrive>(),   creatorOf<WriteMigrateLogicalDrive>(),
        creatorOf<WriteReenableLogicalDrive>(), creatorOf<WriteRenumberLogicalDrive>(),
        creatorOf<WriteSetLogicalDriveName>(),  creatorOf<WriteSetVolumeMixFlag>(),
        creatorOf<WriteSetVolumeVisibility>(),
    };
}

} // namespace Operations
