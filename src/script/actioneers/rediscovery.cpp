#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"
#include "script/support/seen_sources.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

/// Whether the reading that gave `results`, of the controller or of part of it, leaves its tree whole.
bool checkReading(const Core::ResultList& results, const Core::DevicePtr& controller, CError& errors)
{
    if (isConfiguredByNewerSoftware(*controller)) {
        errors.addError(CError::ConfiguredByNewerSoftware);
        return false;
    }
    if (std::ranges::any_of(results, leavesConfigurationUnread) || Operations::hasUnidentifiedDrive(*controller)) {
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
