#pragma once

#include "core/device.h"

namespace Core {

/// A device however the caller happens to hold it, or none. For parameters only: it does not keep the device alive.
class DeviceRef {
public:
    DeviceRef(const Device& device) : m_device(&device) {}
    DeviceRef(const Device* device) : m_device(device) {}
    template <typename DeviceType>
    DeviceRef(const std::shared_ptr<DeviceType>& device) : m_device(device.get())
    {}

    DevicePtr owner() const { return m_device ? m_device->GetOwner() : nullptr; }

private:
    const Device* m_device;
};

/// Every search tests the start device first; then its ancestors, nearest first, or its descendants, depth first.
enum class Direction { Here, Up, Down };

/// Searches the tree for the devices that meet all of its criteria. A deleted device is neither tested nor searched
/// through, and a search from no device finds nothing.
class DeviceFinder {
public:
    explicit DeviceFinder(DeviceRef start) : m_start(start.owner()) {}

    /// The attribute must be present with the text of the value. Replaces an earlier criterion of the same name.
    DeviceFinder& AddAttribute(std::string_view name, AttributeValue value);
    DeviceFinder& AddType(std::string_view type);
    DeviceFinder& AddOperation(std::string_view name);
    DeviceFinder& AddFilter(std::shared_ptr<const Filter> filter);
    DeviceFinder& AddAssociation(std::string_view name);

    bool Matches(Device& device) const;
    DeviceList Find(Direction direction) const;

    /// Null when nothing matches.
    DevicePtr FindFirst(Direction direction) const;

protected:
    bool m_findsDeleted = false;

private:
    struct Search;
    void Start(Search& search) const;
    void Collect(const DevicePtr& device, Search& search) const;
    void CollectOfType(Search& search) const;
    void CollectUpwards(Search& search) const;
    bool PassesFilters(Device& device) const;

    /// Without operations or filters, testing a device only reads it: a search can then walk the tree under its lock.
    bool IsReadOnly() const;

    DevicePtr m_start;
    std::optional<std::string> m_type; ///< The criterion on ATTR_NAME_TYPE, which goes by the type index.
    AttributeMap m_attributes;
    std::vector<std::string> m_operations;
    std::vector<std::shared_ptr<const Filter>> m_filters;
    std::vector<std::string> m_associations;
};

/// A finder whose Find, though not its FindFirst, includes deleted devices.
class DeletedDeviceFinder : public DeviceFinder {
public:
    explicit DeletedDeviceFinder(DeviceRef start) : DeviceFinder(start) { m_findsDeleted = true; }
};

} // namespace Core
