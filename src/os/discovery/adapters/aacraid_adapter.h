#pragma once

#include "os/device_descriptor.h"

#include <optional>
#include <string>

namespace Core::SysMod {

/// The management node of the aacraid adapter with this sysfs directory. The driver does not create it, so it is made
/// here when it is missing or has the wrong major number. Nothing when there is no usable node.
std::optional<std::string> GetAACNodeName(const std::string& sysfsPath);

/// Asks through the adapter's node for the address of its virtual device and for the driver's version, and enters
/// them. False when the adapter has no virtual device, and so takes no commands.
[[nodiscard]] bool readAacAdapterInfo(DescriptorFields& adapter);

} // namespace Core::SysMod
