#include "script/support/library_switches.h"

#include "core/operation.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

void turnOn(const Core::DevicePtr& root, std::string_view operation,
            const Core::DeviceOperation::ArgumentList& switches)
{
    // A switch that stays off only leaves operations unavailable, and the step that needs one reports that.
    (void)Core::performByName(*root, operation, switches);
}

} // namespace

void writeCacheSettings(const Core::DevicePtr& root)
{
    turnOn(root, OPERATION_WRITE_CACHE_SETTINGS,
           {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED},
            {ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}});
}

void writeOfflineCapabilityMask(const Core::DevicePtr& root)
{
    turnOn(root, OPERATION_WRITE_SET_CAPABILITY_MASK,
           {{ATTR_NAME_CAPABILITY_MASK_OFFLINE, ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE}});
}

void writeSplitJoinCapabilityMask(const Core::DevicePtr& root)
{
    turnOn(root, OPERATION_WRITE_SET_CAPABILITY_MASK,
           {{ATTR_NAME_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN,
             ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_SPLITJOIN_ENABLE}});
}

void writeScriptingCapabilityMask(const Core::DevicePtr& root)
{
    turnOn(root, OPERATION_WRITE_SET_CAPABILITY_MASK,
           {{ATTR_NAME_CAPABILITY_MASK_QDM_SCRIPTING, ATTR_VALUE_CAPABILITY_MASK_QDM_SCRIPTING_ENABLE}});
}
