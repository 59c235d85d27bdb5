#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList encryptionClasses()
{
    return {};
}

} // namespace Operations
