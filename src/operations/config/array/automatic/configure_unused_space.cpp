#include "operations/config/array/automatic/configure_unused_space.h"

#include "operations/config/array/automatic/steps.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/drive_type_filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn WriteConfigureUnusedSpace::availability(Schema::Array& array) const
{
    return Core::available()
        .refuseIf(array.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE),
                  ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE)
        .require(FilterIsDataLogicalDevice(), array)
        .require(FilterConfigureUnusedSpace(), array);
}

void WriteConfigureUnusedSpace::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const Core::CapabilityPtr creatable = creatableRaidLevels(array);
    if (!creatable)
        return;
    Core::Capability& levels = root.addClass(ATTR_NAME_RAID);
    for (const Core::CapabilityPtr& level : creatable->Children())
        levels.addInstance(level->value(), {.isDefault = level->isDefault()});
}

Core::OperationReturn WriteConfigureUnusedSpace::visit(Schema::Array& array)
{
    const std::string raidLevel = getArgumentValue(ATTR_NAME_RAID);
    const Core::DevicePtr outlivesReenumeration = array.GetOwner();

    Core::OperationReturn result;
    while (result) {
        auto created = createLargestLogicalDrive(array, raidLevel);
        if (!created)
            break;
        result = std::move(*created);
    }
    return result;
}

} // namespace Operations
