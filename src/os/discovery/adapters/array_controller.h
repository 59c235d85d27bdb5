#pragma once

#include "os/discovery/adapter_predicate.h"
#include "os/discovery/device_lists.h"

namespace Core::SysMod {

/// Marks the adapter as an array controller on the CISS route.
void describeAsCissController(DescriptorFields& adapter);

/// Completes the descriptor with what the controller and its driver tell, and appends it. False, with nothing
/// appended, when the controller cannot be reached or `type` is not that of an array controller.
bool addArrayController(DescriptorFields& controller, DescriptorList& controllers,
                        Interface::SysMod::Discovery::EnStorageAdapterType type);

} // namespace Core::SysMod
