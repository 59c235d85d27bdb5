#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The order in which a legacy BIOS tries its boot devices. A type is an ATTR_VALUE_BOOT_DEVICE_ORDER_ term. The order
/// is read at its first use and after each change. For the main thread only.
namespace Core::SysMod::BootOrder {

/// The type of each device, in order. The texts are empty when the BIOS has no IPL table.
std::vector<std::string> getBootDevices();

/// Moves the first device of this type to the front. False when there is none, or the order could not be written.
[[nodiscard]] bool setFirstBootDevice(std::string_view type);

} // namespace Core::SysMod::BootOrder
