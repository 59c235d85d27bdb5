#pragma once

// Which operations each class of device offers. Filled on the main thread at start-up, and only read afterwards.

#include "core/fwd.h"
#include "core/process_state.h"

#include <string_view>

namespace Core {

/// The operations of one device class, in the order in which they were attached: the order in which they run.
class OperationRegistry {
public:
    const OperationList& Prototypes() const { return m_operations; }
    void AddPrototype(OperationPtr prototype) { m_operations.push_back(std::move(prototype)); }

private:
    OperationList m_operations;
};

} // namespace Core

template <typename DeviceType>
class DeviceOperationRegistry : public Core::OperationRegistry {
public:
    static Core::OperationRegistry& instance() { return Core::processState<DeviceOperationRegistry>(); }
};

class DeviceOperationCreatorBase {
public:
    virtual ~DeviceOperationCreatorBase() = default;

    /// A new object on every call.
    virtual Core::OperationPtr Create() const = 0;
};

template <typename Operation>
class DeviceOperationCreator final : public DeviceOperationCreatorBase {
public:
    Core::OperationPtr Create() const override { return std::make_shared<Operation>(); }
};

/// Binds an ATTR_VALUE_TYPE_ term to the list of its class. The first binding of a name stays.
void RegisterDeviceTypeName(std::string_view typeName, Core::OperationRegistry& operations);

/// Null for a name that is not bound.
Core::OperationRegistry* FindDeviceTypeName(std::string_view typeName);

/// Declares that a device type has the creator's operation; a second declaration changes nothing. Devices offer the
/// operation at once with `attachNow`, otherwise once it is enabled.
void RegisterOperationCreator(std::string_view typeName, std::shared_ptr<DeviceOperationCreatorBase> creator,
                              bool attachNow);

/// Attaches a declared operation, made by the first creator that was registered under its name for any type. False,
/// with nothing changed, when the pair was never declared or the type is not bound.
bool EnableOperationForDeviceType(std::string_view typeName, std::string_view operationName);

namespace Core {

enum class Attach { WhenEnabled, Now };

/// Binds the class of the device and declares the operation for it.
template <typename DeviceType, typename Operation>
void registerOperation(Attach attach)
{
    RegisterDeviceTypeName(DeviceType::kType, DeviceOperationRegistry<DeviceType>::instance());
    RegisterOperationCreator(DeviceType::kType, std::make_shared<DeviceOperationCreator<Operation>>(),
                             attach == Attach::Now);
}

} // namespace Core
