#include "core/device_association.h"

#include <algorithm>

namespace Core {

DeviceList::const_iterator DeviceAssociation::FindDevice(const Device& device) const
{
    return std::find_if(m_devices.begin(), m_devices.end(),
                        [&](const DevicePtr& listed) { return listed.get() == &device; });
}

bool DeviceAssociation::AddDevice(const DevicePtr& device)
{
    m_devices.push_back(device);
    return true;
}

DeviceList::const_iterator DeviceAssociation::RemoveDevice(const DevicePtr& device)
{
    const auto found = std::find(m_devices.cbegin(), m_devices.cend(), device);
    return found == m_devices.cend() ? found : m_devices.erase(found);
}

} // namespace Core
