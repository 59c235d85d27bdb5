#include "operations/info/drive/location_hint.h"

#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Operations {

std::string locationHint(const Core::AttributeSource& controller, const Core::AttributeSource& drive)
{
    const bool isOnSystemBoard =
        controller.HasAttributeValue(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_SIBBLET) &&
        drive.HasAttributeValue(ATTR_NAME_BOX, "0");

    if (isOnSystemBoard && drive.HasAttributeValue(ATTR_NAME_BAY, "6"))
        return ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY;
    if (isOnSystemBoard && drive.HasAttributeValue(ATTR_NAME_BAY, "7"))
        return ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY;
    return ATTR_VALUE_LOCATION_HINT_NONE;
}

} // namespace Operations
