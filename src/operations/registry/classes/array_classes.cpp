#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList arrayClasses()
{
    return {};
}

} // namespace Operations
