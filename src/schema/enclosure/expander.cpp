#include "schema/enclosure/expander.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

using namespace Interface::Vocabulary;

namespace Schema {

Expander::Expander(const std::string& descriptor) : AddressedDevice(descriptor)
{
    SetAttribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(GetDeviceNumber()));
}

bool Expander::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const Expander*>(other);
    return that && hasAddressOf(*that);
}

std::string Expander::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",E:" + std::to_string(GetDeviceNumber());
}

} // namespace Schema
