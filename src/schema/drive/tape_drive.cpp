#include "schema/drive/tape_drive.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

using namespace Interface::Vocabulary;

namespace Schema {

TapeDrive::TapeDrive(const std::string& descriptor, std::uint16_t deviceNumber)
    : ConcreteSCSIDevice(descriptor), m_deviceNumber(deviceNumber)
{
    SetAttribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(deviceNumber));
}

bool TapeDrive::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const TapeDrive*>(other);
    return that && that->m_deviceNumber == m_deviceNumber;
}

std::string TapeDrive::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",TD:" + std::to_string(m_deviceNumber);
}

} // namespace Schema
