#include "schema/controller/port.h"

#include "core/device_queries.h"
#include "schema/identity.h"

namespace Schema {

Port::Port(std::uint16_t portNumber) : m_portNumber(portNumber) {}

bool Port::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const Port*>(other);
    return that && that->GetUniqueId() == GetUniqueId();
}

std::string Port::BuildUniqueId() const
{
    if (!HasParent())
        return "xxx";
    return idOf(findController(GetParent()).get()) + ",Port:" + std::to_string(m_portNumber);
}

} // namespace Schema
