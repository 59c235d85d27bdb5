#include "script/support/seen_sources.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "core/operation_return.h"
#include "interface/vocabulary.h"
#include "operations/discovery/rereading.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

/// Nobody can tell whose configuration a device held that the reading dropped from the tree, so its failed read counts
/// against every controller.
bool isOfController(const Core::DevicePtr& controller, const Core::OperationReturn& result)
{
    const std::string device = result.GetValueFor(ATTR_NAME_UNIQUE_ID);
    return Core::findByUniqueId(controller, device) || !Core::findByUniqueId(Core::findRoot(controller), device);
}

bool leavesGapIn(const Core::DevicePtr& controller, const Core::OperationReturn& result)
{
    return Operations::leavesConfigurationUnread(result) && isOfController(controller, result);
}

bool failedFor(const Core::DevicePtr& controller, const Core::OperationReturn& result, std::string_view operation)
{
    return !result && result.HasAttributeValue(ATTR_NAME_OPERATION_NAME, operation) &&
           isOfController(controller, result);
}

/// A capture writes the ports as sections.
bool leavesPortsUnread(const Core::DevicePtr& controller, const Core::OperationReturn& result)
{
    return failedFor(controller, result, OPERATION_DISCOVER_PORTS);
}

} // namespace

bool leftUnread(const Core::DevicePtr& controller, const Core::ResultList& results)
{
    return Operations::hasUnidentifiedDrive(*controller) ||
           std::ranges::any_of(results, [&](const auto& result) { return leavesGapIn(controller, result); });
}

bool leftBoxesUnread(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCLOSURES_PARTLY_READ);
}

bool leftOutOfCapture(const Core::DevicePtr& controller, const Core::ResultList& results)
{
    return leftUnread(controller, results) || leftBoxesUnread(*controller) ||
           std::ranges::any_of(results, [&](const auto& result) { return leavesPortsUnread(controller, result); });
}

bool leftArraysUnlisted(const Core::DevicePtr& controller, const Core::ResultList& results)
{
    return std::ranges::any_of(
        results, [&](const auto& result) { return failedFor(controller, result, OPERATION_DISCOVER_ARRAYS); });
}

bool leftLogicalDrivesUnread(const Core::DevicePtr& controller, const Core::ResultList& results)
{
    constexpr std::string_view kHidingLogicalDrives[] = {OPERATION_READ_ARRAY_CONTROLLER_INFO,
                                                         OPERATION_DISCOVER_ARRAYS, OPERATION_DISCOVER_LOGICAL_DRIVES,
                                                         OPERATION_READ_LOGICAL_DRIVE_INFO};
    return std::ranges::any_of(results, [&](const Core::OperationReturn& result) {
        return std::ranges::any_of(
            kHidingLogicalDrives, [&](std::string_view operation) { return failedFor(controller, result, operation); });
    });
}

bool leftLogicalDriveUnread(const Core::DevicePtr& logicalDrive, const Core::ResultList& results)
{
    const std::string id = logicalDrive->GetValueFor(ATTR_NAME_UNIQUE_ID);
    return std::ranges::any_of(results, [&](const Core::OperationReturn& result) {
        return !result && result.HasAttributeValue(ATTR_NAME_OPERATION_NAME, OPERATION_READ_LOGICAL_DRIVE_INFO) &&
               result.HasAttributeValue(ATTR_NAME_UNIQUE_ID, id);
    });
}

bool refusesNewArraysAsItKeepsItsArrays(const Core::DevicePtr& controller)
{
    const std::string reason = arraysKeptBackReason(controller);
    return !reason.empty() && judgeNewArrayState(*controller).GetUnavailableReason() == reason;
}

bool wasSeen(const Core::DevicePtr& scope, GuardedSource source)
{
    // A controller that keeps its arrays unread shows neither its logical drives nor their encryption.
    const Core::DevicePtr controller = findController(scope);
    if (controller && source == GuardedSource::FreeDriveOrder)
        return !leftBoxesUnread(*controller);
    if (!controller || hidesItsArrays(controller))
        return false;
    return source != GuardedSource::TransformingState || !findArrayOfUnknownState(scope);
}

bool checkSeen(const Core::DevicePtr& scope, GuardedSource source, CError& errors, const std::string& detail)
{
    if (wasSeen(scope, source))
        return true;
    reportUnseen(errors, source == GuardedSource::TransformingState && detail.empty() ? namingArrayOfUnknownState(scope)
                                                                                      : detail);
    return false;
}

std::string namingArrayOfUnknownState(const Core::DevicePtr& scope)
{
    const Core::DevicePtr unread = scope ? findArrayOfUnknownState(scope) : nullptr;
    return unread ? namingArray(unread) : "";
}

std::string namingArray(const Core::DevicePtr& device)
{
    const Core::DevicePtr array = device ? Core::findAncestor(*device, ATTR_VALUE_TYPE_ARRAY) : nullptr;
    return array ? " Array: " + array->GetValueFor(ATTR_NAME_ARRAY_LABEL) : "";
}

namespace {

std::string unseenDetail(const std::string& detail)
{
    return ", the configuration of the controller could not be read." + detail;
}

/// The same, as a reading that fails beside the failure that ends the run says it in that failure's error: it leaves
/// the controller's state unknown. The detail names what could not be read: " Array: B", " Controller: \"SLOT 2\"".
std::string unseenBesideFailure(const std::string& detail)
{
    const std::size_t begin = detail.find_first_not_of(' ');
    const std::string named = begin == std::string::npos ? "" : " (" + detail.substr(begin) + ")";
    return "Also, the configuration of the controller could not be read" + named +
           ", so what it holds now is not known.";
}

} // namespace

void reportUnseen(CError& errors, const std::string& detail)
{
    if (!errors.addLeftUnknown(unseenBesideFailure(detail)))
        errors.addError(CError::CommandFailed, unseenDetail(detail));
}

void warnUnseen(CError& errors, const std::string& detail)
{
    errors.addWarning(CError::CommandFailed, unseenDetail(detail));
}

bool reportFailedRead(const Core::OperationReturn& result, CError& errors, bool asWarning)
{
    if (result || !result.IsReadFailed())
        return false;
    if (asWarning)
        warnUnseen(errors);
    else
        reportUnseen(errors);
    return true;
}
