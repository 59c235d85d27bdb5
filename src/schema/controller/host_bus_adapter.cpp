#include "schema/controller/host_bus_adapter.h"

#include "interface/vocabulary.h"

#include <optional>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

std::string firstSASAddress(const Core::Device& adapter)
{
    const auto* addresses = adapter.GetAttribute(ATTR_NAME_SAS_ADDRESS).get<Core::AttributeValueList>();
    return addresses && !addresses->empty() ? addresses->front().toString() : std::string();
}

std::optional<std::string> pciLocation(const Core::Device& adapter)
{
    std::string location;
    for (const char* part : {ATTR_NAME_PCI_DOMAIN, ATTR_NAME_PCI_BUS, ATTR_NAME_PCI_DEVICE}) {
        if (adapter.HasAttribute(part))
            location += adapter.GetValueFor(part) + "_";
    }
    if (location.empty() && !adapter.HasAttribute(ATTR_NAME_PCI_FUNCTION))
        return std::nullopt;
    return location + adapter.GetValueFor(ATTR_NAME_PCI_FUNCTION);
}

/// The most telling identity that the adapter has. An attribute counts when it is present, even if it is empty.
std::string bestIdentity(const Core::Device& adapter)
{
    if (adapter.HasAttribute(ATTR_NAME_WWN_PORT))
        return adapter.GetValueFor(ATTR_NAME_WWN_PORT);
    if (adapter.HasAttribute(ATTR_NAME_SAS_ADDRESS))
        return firstSASAddress(adapter);
    if (const auto location = pciLocation(adapter))
        return *location;
    for (const char* name : {ATTR_NAME_DEVICE_ID, ATTR_NAME_SUBSYSTEM_ID, ATTR_NAME_MARKETING_NAME}) {
        if (adapter.HasAttribute(name))
            return adapter.GetValueFor(name);
    }
    return ":Fallthru:";
}

} // namespace

HostBusAdapter::HostBusAdapter(const std::string& descriptor) : ConcreteSCSIDevice(descriptor) {}

bool HostBusAdapter::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const HostBusAdapter*>(other);
    return that && that->GetUniqueId() == GetUniqueId();
}

std::string HostBusAdapter::BuildUniqueId() const
{
    return "HBA:" + bestIdentity(*this);
}

} // namespace Schema
