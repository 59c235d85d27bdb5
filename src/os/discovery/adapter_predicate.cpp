#include "os/discovery/adapter_predicate.h"

#include "common/hex.h"
#include "core/process_state.h"
#include "os/catalogue/controller_catalogue.h"
#include "os/catalogue/controller_mask.h"

#include <optional>

using namespace Core::SysMod;

namespace Interface::SysMod::Discovery {
namespace {

std::optional<EnStorageAdapterType> supportedType(const DescriptorFields& adapter)
{
    std::uint32_t subsystemId = 0;
    std::uint32_t pciId = 0;
    if (HexStringToUInt32(adapter.pciSubsystemId, subsystemId) != HEX_OK ||
        HexStringToUInt32(adapter.pciId, pciId) != HEX_OK)
        return std::nullopt;

    const auto listed = StorageAdapterDriverWhiteList().find(adapter.driverName);
    if (listed == StorageAdapterDriverWhiteList().end())
        return std::nullopt;

    const EnStorageAdapterType type = listed->second;
    if (type == CISS_CONTROLLER || type == AACRAID_CONTROLLER) {
        const std::string_view name = lookupControllerName(subsystemId, pciId);
        if (name.empty() || !isControllerAllowed(name))
            return std::nullopt;
    }
    return type;
}

} // namespace

const DriverList& StorageAdapterDriverWhiteList()
{
    static const DriverList drivers = {
        {"zciss", CISS_CONTROLLER},  {"vxkv", CISS_CONTROLLER},       {"vxvkv", CISS_CONTROLLER},
        {"vxvkvc", CISS_CONTROLLER}, {"vxvkvg", CISS_CONTROLLER},     {"vxvkvw", CISS_CONTROLLER},
        {"vxdkv", CISS_CONTROLLER},  {"vxdkvc", CISS_CONTROLLER},     {"vxdkvg", CISS_CONTROLLER},
        {"vxdkvw", CISS_CONTROLLER}, {"vxahcisr", CISS_CONTROLLER},   {"pmcpqi", CISS_CONTROLLER},
        {"nvme", NVME_DEVICE},       {"aacraid", AACRAID_CONTROLLER}, {"mpt2sas", CSMI_HBA},
    };
    return drivers;
}

DriverList& StorageAdapterDriverBlackList()
{
    struct BlackList {
        DriverList drivers;
    };
    return Core::processState<BlackList>().drivers;
}

bool StorageAdapterDiscoveryPredicate::Accepts(const DescriptorFields&, EnStorageAdapterType& type) const
{
    type = DUMB_HBA;
    return true;
}

bool IteratorDiscoveryPredicate::Accepts(const DescriptorFields& adapter, EnStorageAdapterType& type) const
{
    const std::optional<EnStorageAdapterType> supported = supportedType(adapter);
    if (!supported && StorageAdapterDriverBlackList().contains(adapter.driverName))
        return false;
    type = supported.value_or(DUMB_HBA);
    return true;
}

} // namespace Interface::SysMod::Discovery
