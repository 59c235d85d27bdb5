#pragma once

#include "core/device_operation.h"

namespace Operations {

/// The caller's object, handed over as `AttributeValue::holding<T*>(&object)`. Null when the argument is absent or
/// holds anything but exactly a `T*`. The caller keeps the object alive until the operation returns.
template <typename T>
T* pointerArgument(const Core::DeviceOperation& operation, std::string_view name)
{
    const Core::AttributeValue value = operation.getArgument(name);
    T* const* held = value.get<T*>();
    return held ? *held : nullptr;
}

/// Why an argument that yielded no pointer is refused.
inline Core::OperationReturn refuseArgument(const Core::DeviceOperation& operation, std::string_view name)
{
    return operation.hasArgument(name) ? Core::invalidArgument(name) : Core::missingArgument(name);
}

} // namespace Operations
