#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "operations/registry/filters/transformation_filters.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kUnread = ", the configuration of the controller could not be read.";

} // namespace

bool rediscover(const Core::DevicePtr& controller, CError& errors)
{
    const Core::ResultList results = controller->Reenumerate();
    if (isConfiguredByNewerSoftware(*controller)) {
        errors.addError(CError::ConfiguredByNewerSoftware);
        return false;
    }
    if (std::ranges::none_of(results, leavesConfigurationUnread) && !hasUnidentifiedDrive(controller))
        return true;
    errors.addError(CError::CommandFailed, kUnread);
    return false;
}

bool checkTransformingStateRead(const Core::Device& array, CError& errors)
{
    if (isTransformingKnown(array))
        return true;
    errors.addError(CError::CommandFailed,
                    std::string(kUnread) + " Array: " + array.GetValueFor(ATTR_NAME_ARRAY_LABEL));
    return false;
}
