#pragma once

#include "core/operation_return.h"

namespace Core {

/// Something that can be run on a device. To handle a device class, derive from its Visitor as well.
class VisitorDevice {
public:
    virtual ~VisitorDevice() = default;

    /// Has the device call back the visit for its own class; ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE without one.
    /// Override this to handle devices of every class.
    virtual OperationReturn visit(Device& device);
};

template <typename DeviceType>
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual OperationReturn visit(DeviceType& device) = 0;
};

/// What a device answers to a visitor that does not handle its class.
OperationReturn notReachable();

} // namespace Core
