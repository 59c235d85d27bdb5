#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList diagnosticClasses()
{
    return {};
}

} // namespace Operations
