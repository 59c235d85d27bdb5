#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/support/seen_sources.h"

using namespace Interface::Vocabulary;

bool rediscover(const Core::DevicePtr& controller, CError& errors)
{
    if (!leftUnread(controller, controller->Reenumerate()))
        return true;
    reportUnseen(errors);
    return false;
}

bool checkTransformingStateSeen(const Core::DevicePtr& array, CError& errors)
{
    return checkSeen(array, GuardedSource::TransformingState, errors,
                     " Array: " + array->GetValueFor(ATTR_NAME_ARRAY_LABEL));
}
