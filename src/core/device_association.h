#pragma once

#include "core/device_subscriber.h"

#include <string>
#include <string_view>

namespace Core {

/// A relation across the tree, as one device holds it: an ASSOCIATION_ name and the devices at the other end.
///
/// It owns those devices, so associations form cycles; they are dropped before a tree is reenumerated or released.
class DeviceAssociation final : public DeviceSubscriber {
public:
    explicit DeviceAssociation(std::string_view name) : m_name(name) {}

    const std::string& GetName() const { return m_name; }
    const DeviceList& Devices() const { return m_devices; }
    std::size_t Count() const { return m_devices.size(); }

    /// The entry for that very object, or the end.
    DeviceList::const_iterator FindDevice(const Device& device) const;
    bool HasDevice(const Device& device) const { return FindDevice(device) != m_devices.end(); }

    /// Appends the device even if it is listed already; always true.
    bool AddDevice(const DevicePtr& device) override;
    DeviceList::const_iterator RemoveDevice(const DevicePtr& device) override;

private:
    std::string m_name;
    DeviceList m_devices;
};

} // namespace Core
