#include "operations/info/boot_target.h"

#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Operations {

bool isBootTarget(const Core::AttributeSource& controller, std::string_view identifier)
{
    const bool isBlank = identifier.find_first_not_of('0') == std::string_view::npos;
    if (isBlank || !controller.HasAttribute(ATTR_NAME_BOOT_VOLUME_PRIMARY))
        return false;
    return controller.HasAttributeValue(ATTR_NAME_BOOT_VOLUME_PRIMARY, identifier) ||
           controller.HasAttributeValue(ATTR_NAME_BOOT_VOLUME_SECONDARY, identifier);
}

} // namespace Operations
