#pragma once

// The classes of the device model by name, and the handles through which they are held.

#include <list>
#include <memory>

namespace Core {

class AttributeComposite;
class AttributeSource;
class Capability;
class Device;
class DeviceAssociation;
class DeviceOperation;
class Filter;
class FilterReturn;
class OperationContext;
class OperationReturn;
class VisitorDevice;

using AssociationPtr = std::shared_ptr<DeviceAssociation>;
using CapabilityPtr = std::shared_ptr<Capability>;
using CompositePtr = std::shared_ptr<AttributeComposite>;
using DevicePtr = std::shared_ptr<Device>;
using OperationPtr = std::shared_ptr<DeviceOperation>;

using AssociationList = std::list<AssociationPtr>;
using CapabilityList = std::list<CapabilityPtr>;
using DeviceList = std::list<DevicePtr>;
using OperationList = std::list<OperationPtr>;
using ResultList = std::list<OperationReturn>;

} // namespace Core
