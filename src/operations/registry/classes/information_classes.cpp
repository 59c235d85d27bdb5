#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList informationClasses()
{
    return {};
}

} // namespace Operations
