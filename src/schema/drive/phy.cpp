#include "schema/drive/phy.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

using namespace Interface::Vocabulary;

namespace Schema {

Phy::Phy(std::uint16_t phyNumber) : m_phyNumber(phyNumber)
{
    SetAttribute(ATTR_NAME_PHY_NUMBER, Core::AttributeValue(phyNumber));
}

bool Phy::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const Phy*>(other);
    return that && that->m_phyNumber == m_phyNumber;
}

std::string Phy::BuildUniqueId() const
{
    return idOf(GetParent().get()) + ",PY:" + std::to_string(m_phyNumber);
}

} // namespace Schema
