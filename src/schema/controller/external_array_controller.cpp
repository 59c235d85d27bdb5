#include "schema/controller/external_array_controller.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

using namespace Interface::Vocabulary;

namespace Schema {

ExternalArrayController::ExternalArrayController(const std::string& descriptor) : AddressedDevice(descriptor)
{
    SetAttribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(GetDeviceNumber()));
}

bool ExternalArrayController::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const ExternalArrayController*>(other);
    return that && hasAddressOf(*that);
}

std::string ExternalArrayController::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",EAC:" + std::to_string(GetDeviceNumber());
}

} // namespace Schema
