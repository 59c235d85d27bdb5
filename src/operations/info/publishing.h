// What the information reads share in turning answers into attributes.
#pragma once

#include "common/byte_view.h"
#include "core/attribute_source.h"
#include "operations/discovery/field_text.h"

namespace Operations {

/// Takes away what an earlier read left, so that nothing survives which this one does not find.
inline void removeAttributes(Core::AttributeSource& device, std::initializer_list<std::string_view> names)
{
    for (const std::string_view name : names)
        device.RemoveAttribute(name);
}

inline void removeFlags(Core::AttributeSource& device, std::span<const Core::FlagBit> flags)
{
    for (const Core::FlagBit& flag : flags)
        device.RemoveAttribute(flag.name);
}

} // namespace Operations
