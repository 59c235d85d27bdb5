#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"
#include "script/support/seen_sources.h"

#include <algorithm>

using namespace Interface::Vocabulary;

bool rediscover(const Core::DevicePtr& controller, CError& errors)
{
    const Core::ResultList results = controller->Reenumerate();
    if (isConfiguredByNewerSoftware(*controller)) {
        errors.addError(CError::ConfiguredByNewerSoftware);
        return false;
    }
    if (std::ranges::none_of(results, leavesConfigurationUnread) && !Operations::hasUnidentifiedDrive(*controller))
        return true;
    reportUnseen(errors);
    return false;
}

bool checkTransformingStateSeen(const Core::DevicePtr& array, CError& errors)
{
    return checkSeen(array, GuardedSource::TransformingState, errors,
                     " Array: " + array->GetValueFor(ATTR_NAME_ARRAY_LABEL));
}
