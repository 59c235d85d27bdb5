#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList flashClasses()
{
    return {};
}

} // namespace Operations
