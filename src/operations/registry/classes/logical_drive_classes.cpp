#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList logicalDriveClasses()
{
    return {};
}

} // namespace Operations
