#include "schema/enclosure/drive_cage.h"

#include "interface/vocabulary.h"
#include "schema/identity.h"

#include <utility>

using namespace Interface::Vocabulary;

namespace Schema {

DriveCage::DriveCage(std::uint8_t port, std::uint8_t box, const std::string& portName, PhysicalDriveMap drives)
    : m_port(port), m_box(box), m_portName(portName), m_drives(std::move(drives))
{
    SetAttribute(ATTR_NAME_PORT, portName);
}

bool DriveCage::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const DriveCage*>(other);
    return that && that->m_port == m_port && that->m_box == m_box && that->m_portName == m_portName;
}

std::string DriveCage::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",DC:" + std::to_string(m_port) + std::to_string(m_box) + m_portName;
}

void DriveCage::MergeFrom(const Core::Device& rediscovered)
{
    if (const auto* that = dynamic_cast<const DriveCage*>(&rediscovered))
        m_drives = that->m_drives;
}

} // namespace Schema
