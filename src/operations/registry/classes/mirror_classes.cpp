#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList mirrorClasses()
{
    return {};
}

} // namespace Operations
