#include "schema/enclosure/storage_enclosure.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

#include <utility>

using namespace Interface::Vocabulary;

namespace Schema {

StorageEnclosure::StorageEnclosure(std::uint8_t box, const std::string& serialNumber, std::string identityKey,
                                   std::uint8_t location)
    : m_identityKey(std::move(identityKey)), m_location(location)
{
    SetAttribute(ATTR_NAME_BOX, std::to_string(box));
    SetAttribute(ATTR_NAME_SERIAL_NUMBER, serialNumber);
}

void StorageEnclosure::SetContents(Core::DevicePtr processor, std::vector<std::string> driveDescriptors)
{
    m_sep = std::move(processor);
    m_deviceDescriptors = std::move(driveDescriptors);
}

bool StorageEnclosure::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const StorageEnclosure*>(other);
    return that && that->m_identityKey == m_identityKey;
}

std::string StorageEnclosure::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",SE:" + m_identityKey;
}

void StorageEnclosure::MergeFrom(const Core::Device& rediscovered)
{
    if (const auto* that = dynamic_cast<const StorageEnclosure*>(&rediscovered)) {
        m_portBoxList = that->m_portBoxList;
        m_location = that->m_location;
        m_occupants = that->m_occupants;
        SetContents(that->m_sep, that->m_deviceDescriptors);
    }
}

} // namespace Schema
