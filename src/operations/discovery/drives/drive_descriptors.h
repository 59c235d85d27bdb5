#pragma once

#include "os/iterators.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// The descriptors of a controller's drives. The controller is asked for its list when the first one is needed.
class DriveDescriptors {
public:
    explicit DriveDescriptors(const Schema::ArrayController& controller) : m_controller(controller) {}

    /// A drive that is not listed, such as a missing one, gets a descriptor that knows only its number.
    std::string of(std::uint16_t number, std::uint16_t type)
    {
        if (!m_devices)
            m_devices.emplace(m_controller.ConcreteSCSIDevice::getDescriptor());
        const std::string listed = m_devices->getDescriptorByNumber(number, type);
        return listed.empty() ? m_devices->discoverDevice(number, type) : listed;
    }

private:
    const Schema::ArrayController& m_controller;
    std::optional<PhysicalDeviceIterator> m_devices;
};

} // namespace Operations
