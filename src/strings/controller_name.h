#pragma once

#include "core/fwd.h"
#include "strings/string_mapper.h"

/// The name under which a controller or adapter is shown: its model, where it sits and the mode that it runs in.
///
/// With a mapper, `device` may be any device below the controller. Without one the name is made of fixed English
/// fragments and of the attributes of `device` itself.
std::string controllerDisplayName(const Core::DevicePtr& device, const StringMapperPtr& mapper = defaultStringMapper());
