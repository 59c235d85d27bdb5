#include "operations/info/controller/read_bootable_status.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList informationClasses()
{
    return {
        creatorOf<ReadArrayControllerBootableStatus>(),
        creatorOf<ReadArrayControllerInfo>(),
    };
}

} // namespace Operations
