#include "script/support/library_switches.h"

#include "core/operation.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

void setSwitches(const Core::DevicePtr& device, std::string_view operation,
                 const Core::DeviceOperation::ArgumentList& switches)
{
    // A switch that stays off only leaves operations unavailable, and the step that needs one reports that.
    (void)Core::performByName(*device, operation, switches);
}

} // namespace

void writeCacheSettings(const Core::DevicePtr& root)
{
    setSwitches(root, OPERATION_WRITE_CACHE_SETTINGS,
                {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED},
                 {ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}});
}

void enableCacheSettings(const Core::DevicePtr& root)
{
    writeCacheSettings(root);
}

void resetCacheSettings(const Core::DevicePtr& device)
{
    if (device->IsType(ATTR_VALUE_TYPE_MOD_ROOT)) {
        setSwitches(device, OPERATION_WRITE_CACHE_SETTINGS,
                    {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_DISABLED}});
        enableCacheSettings(device);
        return;
    }
    setSwitches(device, OPERATION_WRITE_CACHE_SETTINGS,
                {{ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED},
                 {ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}});
}

void writeOfflineCapabilityMask(const Core::DevicePtr& root)
{
    setSwitches(root, OPERATION_WRITE_SET_CAPABILITY_MASK,
                {{ATTR_NAME_CAPABILITY_MASK_OFFLINE, ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE}});
}

void writeSplitJoinCapabilityMask(const Core::DevicePtr& root)
{
    setSwitches(root, OPERATION_WRITE_SET_CAPABILITY_MASK,
                {{ATTR_NAME_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN,
                  ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN_ENABLE}});
}

void writeScriptingCapabilityMask(const Core::DevicePtr& root)
{
    setSwitches(root, OPERATION_WRITE_SET_CAPABILITY_MASK,
                {{ATTR_NAME_CAPABILITY_MASK_QDM_SCRIPTING, ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_ENABLE}});
}
