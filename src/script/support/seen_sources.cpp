#include "script/support/seen_sources.h"

#include "core/device_queries.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"

bool wasSeen(const Core::DevicePtr& scope, GuardedSource)
{
    // A controller that keeps its arrays unread shows neither its logical drives nor their encryption.
    const Core::DevicePtr controller = findController(scope);
    return controller && !hidesItsArrays(controller);
}

bool checkSeen(const Core::DevicePtr& scope, GuardedSource source, CError& errors, const std::string& detail)
{
    if (wasSeen(scope, source))
        return true;
    reportUnseen(errors, detail);
    return false;
}

void reportUnseen(CError& errors, const std::string& detail)
{
    errors.addError(CError::CommandFailed, ", the configuration of the controller could not be read." + detail);
}
