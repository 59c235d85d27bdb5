#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"

#include <algorithm>

bool rediscover(const Core::DevicePtr& controller, CError& errors)
{
    if (std::ranges::none_of(controller->Reenumerate(), leavesConfigurationUnread) && !hasUnidentifiedDrive(controller))
        return true;
    errors.addError(CError::CommandFailed, ", the configuration of the controller could not be read.");
    return false;
}
