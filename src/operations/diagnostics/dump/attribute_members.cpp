#include "operations/diagnostics/dump/attribute_members.h"

#include "core/device.h"

namespace Operations::Diagnostics {

void addAttributeMembers(const Node& structure, const Core::Device& device, std::span<const AttributeMember> rows)
{
    for (const auto& [member, attribute] : rows) {
        if (device.HasAttribute(attribute))
            structure.addTextMember(member, device.GetValueFor(attribute));
    }
}

} // namespace Operations::Diagnostics
