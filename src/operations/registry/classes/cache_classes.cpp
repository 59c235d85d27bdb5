#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList cacheClasses()
{
    return {};
}

} // namespace Operations
