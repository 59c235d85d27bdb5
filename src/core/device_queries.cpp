#include "core/device_queries.h"

#include "core/device_association.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

/// Tries each type all the way up before the next.
Core::DevicePtr findAncestorByPreference(Core::DeviceRef device, std::initializer_list<std::string_view> types)
{
    for (const std::string_view type : types) {
        if (Core::DevicePtr found = Core::findAncestor(device, type))
            return found;
    }
    return nullptr;
}

Core::DeviceFinder finderFor(Core::DeviceRef device, std::string_view type, Core::Criteria criteria = {})
{
    Core::DeviceFinder finder(device);
    finder.AddType(type);
    for (const auto& [name, value] : criteria)
        finder.AddAttribute(name, value);
    return finder;
}

} // namespace

Core::DevicePtr findController(Core::DeviceRef device)
{
    return findAncestorByPreference(device,
                                    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

Core::DevicePtr findControllerOrHBA(Core::DeviceRef device)
{
    return findAncestorByPreference(
        device, {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_HBA, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

Core::DeviceList findParentArrays(Core::DeviceRef device)
{
    return finderFor(device, ATTR_VALUE_TYPE_ARRAY).Find(Core::Direction::Up);
}

Core::DeviceList findArrays(Core::DeviceRef device)
{
    return Core::findDescendants(device, ATTR_VALUE_TYPE_ARRAY);
}

Core::DeviceList findLogicalDrives(Core::DeviceRef device)
{
    return Core::findDescendants(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

Core::DeviceList findPhysicalDrives(Core::DeviceRef device)
{
    return Core::findDescendants(device, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
}

namespace Core {

DevicePtr findRoot(DeviceRef device)
{
    return findAncestor(device, ATTR_VALUE_TYPE_MOD_ROOT);
}

DevicePtr findAncestor(DeviceRef device, std::string_view type)
{
    return finderFor(device, type).FindFirst(Direction::Up);
}

DeviceList findDescendants(DeviceRef device, std::string_view type, Criteria criteria)
{
    return finderFor(device, type, criteria).Find(Direction::Down);
}

DevicePtr findDescendant(DeviceRef device, std::string_view type, Criteria criteria)
{
    return finderFor(device, type, criteria).FindFirst(Direction::Down);
}

DevicePtr findByUniqueId(DeviceRef start, std::string_view uniqueId)
{
    return DeviceFinder(start).AddAttribute(ATTR_NAME_UNIQUE_ID, uniqueId).FindFirst(Direction::Down);
}

DeviceList findChildren(DeviceRef device, std::string_view type)
{
    const DevicePtr parent = device.owner();
    DeviceList found;
    if (!parent)
        return found;
    const Device::TreeLock lock(*parent);
    for (const DevicePtr& child : parent->Children()) {
        if (child->IsPresent() && child->IsType(type))
            found.push_back(child);
    }
    return found;
}

DeviceList findAssociated(DeviceRef device, std::string_view association)
{
    const DevicePtr holder = device.owner();
    const AssociationPtr held = holder ? holder->GetAssociation(association) : nullptr;
    return held ? held->Devices() : DeviceList();
}

bool isRefusedAsUnread(Device& device, std::string_view operation)
{
    const Device::RefusalPtr refusal = device.GetUnavailableOperation(operation);
    return refusal && refusal->HasAttributeValue(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
}

} // namespace Core
