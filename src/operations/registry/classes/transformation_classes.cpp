#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList transformationClasses()
{
    return {};
}

} // namespace Operations
