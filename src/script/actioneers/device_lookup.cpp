#include "script/actioneers/device_lookup.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

Core::DevicePtr findChild(const Core::DevicePtr& parent, std::string_view type, std::string_view attribute,
                          std::string_view text)
{
    for (const Core::DevicePtr& child : Core::findChildren(parent, type)) {
        if (child->GetValueFor(attribute) == text)
            return child;
    }
    return nullptr;
}

} // namespace

Core::DevicePtr findPortByName(const Core::DevicePtr& controller, std::string_view name)
{
    return findChild(controller, ATTR_VALUE_TYPE_PORT, ATTR_NAME_PORT_NAME, name);
}

Core::DevicePtr findArrayByNumber(const Core::DevicePtr& controller, std::string_view number)
{
    return findChild(controller, ATTR_VALUE_TYPE_ARRAY, ATTR_NAME_ARRAY_NUMBER, number);
}

Core::DevicePtr findArrayByLabel(const Core::DevicePtr& controller, std::string_view label)
{
    return findChild(controller, ATTR_VALUE_TYPE_ARRAY, ATTR_NAME_ARRAY_LABEL, label);
}

Core::DevicePtr findLogicalDriveByNumber(const Core::DevicePtr& array, std::string_view number)
{
    return findChild(array, ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_DRIVE_NUMBER, number);
}
