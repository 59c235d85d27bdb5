#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList controllerSettingClasses()
{
    return {};
}

} // namespace Operations
