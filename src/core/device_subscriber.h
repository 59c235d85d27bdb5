#pragma once

#include "core/fwd.h"

namespace Core {

/// Anything that devices are handed to.
class DeviceSubscriber {
public:
    virtual ~DeviceSubscriber() = default;
    virtual bool AddDevice(const DevicePtr& device) = 0;

    /// Yields the position after the device, or the end when it is not held.
    virtual DeviceList::const_iterator RemoveDevice(const DevicePtr& device) = 0;
};

} // namespace Core
