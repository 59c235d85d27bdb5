#pragma once

#include "common/format.h"
#include "common/text.h"

#include <string>

/// The `pciLocation` of a descriptor. Whatever its source, one device gets the same ten digits.
namespace Core::SysMod {

inline std::string makePciLocation(unsigned domain, unsigned bus, unsigned device, unsigned function)
{
    return Common::format("%04X%02X%02X%02X", domain, bus, device, function);
}

/// From the name of a sysfs directory, such as 0000:03:00.0. Empty for a name of another shape.
inline std::string pciLocationOfDirectory(const std::string& name)
{
    if (name.size() != 12 || name[4] != ':' || name[7] != ':' || name[10] != '.')
        return {};
    return ToUpper(name.substr(0, 4) + name.substr(5, 2) + name.substr(8, 2) + "0" + name[11]);
}

} // namespace Core::SysMod
