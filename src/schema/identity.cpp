#include "schema/identity.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Schema {

std::string idOf(const Core::Device* anchor)
{
    return anchor ? anchor->GetUniqueId() : std::string();
}

std::string adapterIdOf(const Core::Device& device)
{
    return idOf(findControllerOrHBA(device.GetParent()).get());
}

bool agreeOn(const Core::Device& one, const Core::Device& other, std::string_view attribute)
{
    return one.HasAttribute(attribute) && other.HasAttributeValue(attribute, one.GetValueFor(attribute));
}

bool sameTypeAndNumber(const Core::Device& device, const Core::Device* other, std::string_view numberAttribute)
{
    return other && agreeOn(device, *other, ATTR_NAME_TYPE) && agreeOn(device, *other, numberAttribute);
}

} // namespace Schema
