#include "operations/discovery/library_settings.h"

#include "os/cache/command_cache.h"
#include "os/catalogue/controller_mask.h"
#include "schema/capability_mask.h"
#include "schema/controller/bus_rescan.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

constexpr CapabilityMaskSwitch kMaskSwitches[] = {
    {&Mask::m_EnableOfflineSupport, ATTR_NAME_CAPABILITY_MASK_OFFLINE, ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE,
     ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE},
    {&Mask::m_EnableQDMScripting, ATTR_NAME_CAPABILITY_MASK_QDM_SCRIPTING,
     ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_ENABLE, ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_DISABLE},
    {&Mask::m_EnableQDMScriptingSplitJoin, ATTR_NAME_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN,
     ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN_ENABLE,
     ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN_DISABLE},
    {&Mask::m_EnableExperimental, ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL,
     ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE, ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_DISABLE},
    {&Mask::m_EnablePLIMMasking, ATTR_NAME_CAPABILITY_MASK_PLIM, ATTR_VALUE_CAPABILITY_MASK_PLIM_ENABLE,
     ATTR_VALUE_CAPABILITY_MASK_PLIM_DISABLE},
    {&Mask::m_PDriveControllerInfo, ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO,
     ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_ENABLE,
     ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_DISABLE},
    {&Mask::m_EnableMelvornDebug, ATTR_NAME_CAPABILITY_MASK_MELVORN_DEBUG,
     ATTR_VALUE_CAPABILITY_MASK_MELVORN_DEBUG_ENABLE, ATTR_VALUE_CAPABILITY_MASK_MELVORN_DEBUG_DISABLE},
    {&Mask::m_EnableAnySEPFlash, ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH,
     ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_ENABLE, ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_DISABLE},
    {&Mask::m_SanitizeSupport, ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT,
     ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_ENABLE, ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_DISABLE},
    {&Mask::m_EncryptionSupport, ATTR_NAME_CAPABILITY_MASK_ENCRYPTION_SUPPORT,
     ATTR_VALUE_CAPABILITY_MASK_ENCRYPTION_SUPPORT_ENABLE, ATTR_VALUE_CAPABILITY_MASK_ENCRYPTION_SUPPORT_DISABLE},
    {&Mask::m_BrantelSupport, ATTR_NAME_CAPABILITY_MASK_BRANTEL_SUPPORT,
     ATTR_VALUE_CAPABILITY_MASK_BRANTEL_SUPPORT_ENABLE, ATTR_VALUE_CAPABILITY_MASK_BRANTEL_SUPPORT_DISABLE},
    {&Mask::m_FendrelSupport, ATTR_NAME_CAPABILITY_MASK_FENDREL_SUPPORT,
     ATTR_VALUE_CAPABILITY_MASK_FENDREL_SUPPORT_ENABLE, ATTR_VALUE_CAPABILITY_MASK_FENDREL_SUPPORT_DISABLE},
};

struct RescanType {
    const char* value;
    Schema::BusRescanSwitches switches;
};

constexpr RescanType kRescanTypes[] = {
    {ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, {.afterWrite = true, .beforeDiscovery = true}},
    {ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, {.afterWrite = true, .beforeDiscovery = false}},
    {ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, {.afterWrite = false, .beforeDiscovery = false}},
};

} // namespace

std::span<const CapabilityMaskSwitch> capabilityMaskSwitches()
{
    return kMaskSwitches;
}

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&)
{
    const std::vector<std::string> names = getArgumentValues(ATTR_NAME_CONTROLLER_NAME, ABSOLUTE);

    Core::SysMod::ControllerMask& mask = Core::SysMod::allowedControllerMask();
    mask.type = getArgumentValue(ATTR_NAME_MASK_TYPE);
    mask.names = {names.begin(), names.end()};
    return Core::success();
}

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&)
{
    if (!hasArgument(ATTR_NAME_BUS_RESCAN_TYPE))
        return Core::missingArgument(ATTR_NAME_BUS_RESCAN_TYPE);

    for (const RescanType& type : kRescanTypes) {
        if (isArgument(ATTR_NAME_BUS_RESCAN_TYPE, type.value)) {
            Schema::busRescanSwitches() = type.switches;
            return Core::success();
        }
    }
    return Core::invalidArgument(ATTR_NAME_BUS_RESCAN_TYPE);
}

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&)
{
    Mask& mask = Schema::capabilityMask();
    for (const CapabilityMaskSwitch& row : kMaskSwitches) {
        if (isArgument(row.argument, row.enable))
            mask.*row.member = true;
        else if (isArgument(row.argument, row.disable))
            mask.*row.member = false;
    }
    return Core::success();
}

Core::OperationReturn WriteCacheSettings::visit(Schema::ModRoot&)
{
    if (!hasArgument(ATTR_NAME_COMMAND_CACHE))
        return Core::missingArgument(ATTR_NAME_COMMAND_CACHE);
    const bool enabled = isArgument(ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED);
    if (enabled && !hasArgument(ATTR_NAME_DEVICE_CACHE_DEFAULT))
        return Core::missingArgument(ATTR_NAME_DEVICE_CACHE_DEFAULT);

    setCommandCacheEnabled(enabled);
    setDefaultCacheFlag(isArgument(ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED));
    return Core::success();
}

Core::OperationReturn WriteCacheSettings::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_DEVICE_CACHE))
        return Core::missingArgument(ATTR_NAME_DEVICE_CACHE);

    const std::string& descriptor = controller.ConcreteBMICDevice::getDescriptor();
    setDeviceCacheFlag(descriptor, isArgument(ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED));
    if (isArgument(ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE))
        invalidateDeviceCache(descriptor);
    return Core::success();
}

} // namespace Operations
