#pragma once

#include <string>
#include <string_view>

namespace Core::SysMod {

/// Looks up a vendor and a device id (eight lower-case hexadecimal digits) in the distribution's pci.ids.
/// For a device that it lacks the answer is "Adapter: " and the vendor's name; for an unknown vendor it is empty.
std::string lookupPciName(std::string_view id);

} // namespace Core::SysMod
