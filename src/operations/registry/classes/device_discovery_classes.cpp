#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList deviceDiscoveryClasses()
{
    return {};
}

} // namespace Operations
