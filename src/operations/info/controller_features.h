#pragma once

#include "core/device_queries.h"

namespace Operations {

/// Whether the controller above the device has published that value. False without a controller.
inline bool controllerHas(const Core::Device& device, std::string_view name, std::string_view value)
{
    const Core::DevicePtr controller = findController(device);
    return controller && controller->HasAttributeValue(name, value);
}

/// The same for a boolean attribute.
inline bool controllerHas(const Core::Device& device, std::string_view flag)
{
    return controllerHas(device, flag, Core::flagValue(flag, true));
}

} // namespace Operations
