#include "script/actioneers/rediscovery.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/discovery/arrays/configuration_scan.h"
#include "operations/discovery/rereading.h"
#include "script/support/device_attributes.h"
#include "script/support/seen_sources.h"

#include <algorithm>
#include <map>
#include <set>

using namespace Interface::Vocabulary;

namespace {

/// By the numbers of its logical drives, " Array: B" for each as the tree shows them.
using ArraysOfLogicalDrives = std::map<std::string, std::string>;

ArraysOfLogicalDrives arraysOfLogicalDrives(const Core::DevicePtr& controller)
{
    ArraysOfLogicalDrives arrays;
    for (const Core::DevicePtr& drive : findLogicalDrives(controller))
        arrays.emplace(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER), namingArray(drive));
    return arrays;
}

/// The array that a failed read concerns: that of a logical drive that stays in the tree without what its read would
/// have given, or, where the configuration of a logical drive could not be read, which leaves it out of the reading,
/// the one array that the logical drives left out stood in before. Where a failure concerns the controller, or the
/// drives left out stood in more than one array, no array is named.
std::string namingUnreadArray(const Core::ResultList& results, const Core::DevicePtr& controller,
                              const ArraysOfLogicalDrives& before)
{
    for (const Core::OperationReturn& result : results) {
        if (!Operations::leavesConfigurationUnread(result))
            continue;
        std::string named = namingArray(Core::findByUniqueId(controller, result.GetValueFor(ATTR_NAME_UNIQUE_ID)));
        if (!named.empty())
            return named;
    }
    if (std::ranges::none_of(results, [](const Core::OperationReturn& result) {
            return result.GetFailureReason() == Operations::kNotEveryLogicalDriveRead;
        }))
        return "";
    const ArraysOfLogicalDrives after = arraysOfLogicalDrives(controller);
    std::set<std::string> arraysOfLost;
    for (const auto& [number, array] : before) {
        if (!after.contains(number))
            arraysOfLost.insert(array);
    }
    return arraysOfLost.size() == 1 ? *arraysOfLost.begin() : "";
}

/// Whether the reading that gave `results`, of the controller or of part of it, leaves its tree whole. `before` is what
/// the tree showed before the reading.
bool checkReading(const Core::ResultList& results, const Core::DevicePtr& controller,
                  const ArraysOfLogicalDrives& before, CError& errors)
{
    if (!leftUnread(controller, results))
        return true;
    reportUnseen(errors, namingUnreadArray(results, controller, before));
    return false;
}

} // namespace

bool rediscover(const Core::DevicePtr& controller, CError& errors)
{
    const ArraysOfLogicalDrives before = arraysOfLogicalDrives(controller);
    // A box's drive map that the reading missed leaves the free drives out of their order, which a choice of free
    // drives by their order refuses, and an encryption page missed after a change refuses what it guards: one reading
    // more finds what a transient failure hid.
    return checkReading(Operations::reenumerateRereadingMissed(*controller), controller, before, errors);
}

bool reread(const Core::DevicePtr& device, CError& errors)
{
    const Core::DevicePtr controller = findController(device);
    const ArraysOfLogicalDrives before = controller ? arraysOfLogicalDrives(controller) : ArraysOfLogicalDrives{};
    const Core::ResultList results = Operations::rereadingMissed(*device, [&] { return device->Refresh(); });
    return checkReading(results, controller, before, errors);
}

bool checkTransformingStateSeen(const Core::DevicePtr& array, CError& errors)
{
    return checkSeen(array, GuardedSource::TransformingState, errors, namingArray(array));
}
