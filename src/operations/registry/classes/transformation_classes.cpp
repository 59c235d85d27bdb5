#include "operations/config/array/transform/clone_array.h"
#include "operations/config/array/transform/manage_data_drives.h"
#include "operations/config/array/transform/replace_array.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList transformationClasses()
{
    return {
        creatorOf<WriteCreateArrayClone>(),
        creatorOf<WriteManageDataDrives>(),
        creatorOf<WriteReplaceArray>(),
    };
}

} // namespace Operations
