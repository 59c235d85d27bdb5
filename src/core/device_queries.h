#pragma once

// The searches that operations make all the time. Each includes its start device, passes over deleted devices, and
// yields null or an empty list when it finds nothing or is given no device.

#include "core/device_finder.h"

/// The nearest array controller at or above the device, or else the nearest failed one.
Core::DevicePtr findController(Core::DeviceRef device);

/// As findController, but a host bus adapter comes before a failed controller.
Core::DevicePtr findControllerOrHBA(Core::DeviceRef device);
Core::DeviceList findParentArrays(Core::DeviceRef device);

// At or below the device, in tree order.
Core::DeviceList findArrays(Core::DeviceRef device);
Core::DeviceList findLogicalDrives(Core::DeviceRef device);
Core::DeviceList findPhysicalDrives(Core::DeviceRef device);

namespace Core {

template <typename DeviceType>
using Devices = std::vector<std::shared_ptr<DeviceType>>;

/// Attributes that a device must have, with these texts.
using Criteria = std::initializer_list<Attribute>;

DevicePtr findRoot(DeviceRef device);
DevicePtr findAncestor(DeviceRef device, std::string_view type);
DeviceList findDescendants(DeviceRef device, std::string_view type, Criteria criteria = {});
DevicePtr findDescendant(DeviceRef device, std::string_view type, Criteria criteria = {});
DevicePtr findByUniqueId(DeviceRef start, std::string_view uniqueId);

/// The present children of that type; not the device itself.
DeviceList findChildren(DeviceRef device, std::string_view type);

/// What the association lists, deleted or not, in its order.
DeviceList findAssociated(DeviceRef device, std::string_view association);

/// Whether the device lists the operation as refused for what its latest reading could not tell
/// (ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN): that is no answer to whether the device offers it, and a caller that would
/// pass over an operation that is not offered must not pass over this one.
bool isRefusedAsUnread(Device& device, std::string_view operation);

/// Those of the devices that are of the class, or of one derived from it.
template <typename DeviceType>
Devices<DeviceType> ofClass(const DeviceList& devices)
{
    Devices<DeviceType> typed;
    for (const DevicePtr& device : devices) {
        if (auto match = std::dynamic_pointer_cast<DeviceType>(device))
            typed.push_back(std::move(match));
    }
    return typed;
}

// The same searches by class. They go by ATTR_NAME_TYPE, so they do not find a derived class with a type of its own.

template <typename DeviceType>
std::shared_ptr<DeviceType> ancestor(DeviceRef device)
{
    return std::dynamic_pointer_cast<DeviceType>(findAncestor(device, DeviceType::kType));
}

template <typename DeviceType>
Devices<DeviceType> descendants(DeviceRef device, Criteria criteria = {})
{
    return ofClass<DeviceType>(findDescendants(device, DeviceType::kType, criteria));
}

template <typename DeviceType>
std::shared_ptr<DeviceType> descendant(DeviceRef device, Criteria criteria = {})
{
    return std::dynamic_pointer_cast<DeviceType>(findDescendant(device, DeviceType::kType, criteria));
}

template <typename DeviceType>
Devices<DeviceType> children(DeviceRef device)
{
    return ofClass<DeviceType>(findChildren(device, DeviceType::kType));
}

/// Goes by class alone, derived classes included.
template <typename DeviceType>
Devices<DeviceType> associated(DeviceRef device, std::string_view association)
{
    return ofClass<DeviceType>(findAssociated(device, association));
}

} // namespace Core
