#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "script/support/device_attributes.h"
#include "script/support/seen_sources.h"

using namespace Interface::Vocabulary;

namespace {

/// Whether the reading that gave `results`, of the controller or of part of it, leaves its tree whole.
bool checkReading(const Core::ResultList& results, const Core::DevicePtr& controller, CError& errors)
{
    if (leftUnread(controller, results)) {
        reportUnseen(errors);
        return false;
    }
    // Its status would be taken for a failure, and its zero free space for a full array.
    if (const Core::DevicePtr array = findArrayOfUnansweredDrive(controller)) {
        reportUnseen(errors, namingArray(array));
        return false;
    }
    return true;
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
