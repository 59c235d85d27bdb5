#include "schema/array/drive_group.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

#include <typeinfo>
#include <utility>

using namespace Interface::Vocabulary;

namespace Schema {

DriveGroup::DriveGroup(Kind kind, std::uint8_t number, std::vector<std::uint16_t> physicalDrives)
    : m_kind(kind), m_physicalDrives(std::move(physicalDrives))
{
    SetAttribute(kind.numberAttribute, std::to_string(number));
}

bool DriveGroup::IsSame(const Core::Device* other) const
{
    return sameTypeAndNumber(*this, other, m_kind.numberAttribute);
}

std::string DriveGroup::BuildUniqueId() const
{
    return idOf(GetParent().get()) + m_kind.idTag + GetValueFor(m_kind.numberAttribute);
}

void DriveGroup::MergeFrom(const Core::Device& rediscovered)
{
    if (typeid(rediscovered) == typeid(*this))
        m_physicalDrives = static_cast<const DriveGroup&>(rediscovered).m_physicalDrives;
}

ParityGroup::ParityGroup(std::uint8_t number, std::vector<std::uint16_t> physicalDrives)
    : DeviceClass(Kind{ATTR_NAME_PARITY_GROUP_NUMBER, ",PG:"}, number, std::move(physicalDrives))
{}

MirrorGroup::MirrorGroup(std::uint8_t number, std::vector<std::uint16_t> physicalDrives)
    : DeviceClass(Kind{ATTR_NAME_MIRROR_GROUP_NUMBER, ",MG:"}, number, std::move(physicalDrives))
{}

} // namespace Schema
