#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList controllerDiscoveryClasses()
{
    return {};
}

} // namespace Operations
