#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "script/support/seen_sources.h"

using namespace Interface::Vocabulary;

namespace {

/// Whether the reading that gave `results`, of the controller or of part of it, leaves its tree whole.
bool checkReading(const Core::ResultList& results, const Core::DevicePtr& controller, CError& errors)
{
    const std::optional<std::string> unread = findUnread(controller, results);
    if (unread)
        reportUnseen(errors, *unread);
    return !unread;
}

} // namespace

bool rediscover(const Core::DevicePtr& controller, CError& errors)
{
    return checkReading(controller->Reenumerate(), controller, errors);
}

bool reread(const Core::DevicePtr& device, CError& errors)
{
    const Core::ResultList results = device->Refresh();
    return checkReading(results, findController(device), errors);
}

bool checkTransformingStateSeen(const Core::DevicePtr& array, CError& errors)
{
    return checkSeen(array, GuardedSource::TransformingState, errors, namingArray(array));
}
