#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList driveClasses()
{
    return {};
}

} // namespace Operations
