#include "script/support/seen_sources.h"

#include "core/device_queries.h"
#include "operations/registry/filters/transformation_filters.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"

#include <algorithm>

namespace {

bool sawTransformingState(const Core::DevicePtr& scope)
{
    Core::DeviceList arrays = findArrays(scope);
    if (arrays.empty())
        arrays = findParentArrays(scope);
    return std::ranges::all_of(arrays, [](const Core::DevicePtr& array) { return isTransformingKnown(*array); });
}

} // namespace

bool wasSeen(const Core::DevicePtr& scope, GuardedSource source)
{
    // A controller that keeps its arrays unread shows neither its logical drives nor their encryption.
    const Core::DevicePtr controller = findController(scope);
    if (!controller || hidesItsArrays(controller))
        return false;
    return source != GuardedSource::TransformingState || sawTransformingState(scope);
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
