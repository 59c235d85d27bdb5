#include "script/actioneers/steps/array_steps.h"

#include "common/text.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/support/device_attributes.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"
#include "script/switches.h"
#include "strings/display_value.h"

#include <cstdio>

using namespace Interface::Vocabulary;

namespace {

constexpr char kNoDrivesFound[] = ", no applicable physical disks found.";

constexpr Wording kReasonOrBlankAfterColon = {": ", ".", "", Wording::Reason::SentenceOrBlank};

Step arrayCreation(bool isCaching)
{
    if (isCaching)
        return {OPERATION_WRITE_CREATE_CACHING_ARRAY, {CError::CannotCreateCachingArray, kReasonOrBlankAfterColon}};
    return {OPERATION_WRITE_CREATE_ARRAY, {CError::CannotCreateArray, kReasonOrBlankAfterColon}};
}

constexpr Step kRaid0Creation = {OPERATION_WRITE_CREATE_ARRAY_AND_RAID0,
                                 {CError::CannotCreateRaid0Array, kReasonOrBlankAfterColon}};

bool checkListGiven(const std::string& driveList, CError& errors)
{
    if (!Trim(driveList).empty())
        return true;
    errors.addError(CError::NoDrivesSpecified);
    return false;
}

/// Nothing after a report under `code`, or after 3002 where a count or "*" would take free drives in an order that the
/// latest reading did not tell.
std::optional<Core::DeviceList> selectUnassigned(const Core::DevicePtr& controller, const std::string& driveList,
                                                 const std::string& driveType, CError::errorTypes code, CError& errors,
                                                 const Core::DeviceList* unassigned)
{
    if (choosesByOrder(driveList) && !checkSeen(controller, GuardedSource::FreeDriveOrder, errors))
        return std::nullopt;
    DriveChoice choice = selectPhysicalDrives(
        controller, driveList, {.driveType = driveType, .unassignedOnly = true, .unassigned = unassigned});
    for (const std::string& problem : choice.problems)
        errors.addError(code, ", Disk Selection Error: " + problem);
    return choice.problems.empty() ? std::optional(std::move(choice.drives)) : std::nullopt;
}

/// Of all the drives that "*" has found, the smallest are left over.
bool leaveDrivesForSpares(Core::DeviceList& drives, const std::string& spareList, CError& errors)
{
    if (spareList == kAllDrives)
        errors.addWarning(CError::InvalidSpare, ", cannot specify both drives and spares with wildcards.");
    if (!isNumber(spareList))
        return true;

    const std::uint64_t spares = parseSize(spareList);
    if (spares >= drives.size()) {
        errors.addError(CError::InvalidSpare);
        return false;
    }
    drives.resize(drives.size() - spares);
    return true;
}

void keepWithinVolumeLimit(Core::DeviceList& drives, const Core::Device& controller, std::uint64_t arrayCount,
                           CError& errors)
{
    const std::uint64_t room = controller.GetNumber(ATTR_NAME_MAX_LOGICAL_VOLUMES) - arrayCount;
    if (drives.size() <= room)
        return;

    // The "s" makes a plural of the message before it.
    errors.addWarning(CError::CannotCreateRaid0Array,
                      "s. Too many physical drives specified, the input list will be truncated.");
    drives.resize(room);
}

} // namespace

Core::DeviceList selectArrayDrives(const Core::DevicePtr& controller, const ArrayRequest& request, CError& errors,
                                   const Core::DeviceList* unassigned)
{
    if (!checkListGiven(request.driveList, errors))
        return {};

    auto drives = selectUnassigned(controller, request.driveList, request.driveType, CError::CannotCreateArray, errors,
                                   unassigned);
    if (!drives || (request.driveList == kAllDrives && !leaveDrivesForSpares(*drives, request.spareList, errors)))
        return {};
    if (drives->empty())
        errors.addError(CError::CannotCreateArray, kNoDrivesFound);
    return *drives;
}

std::optional<Core::DeviceList> selectRaid0Drives(const Core::DevicePtr& controller, const std::string& driveList,
                                                  const std::string& driveType, std::uint64_t arrayCount,
                                                  CError& errors, const Core::DeviceList* unassigned)
{
    if (!checkListGiven(driveList, errors))
        return Core::DeviceList{};

    auto drives =
        selectUnassigned(controller, driveList, driveType, CError::CannotCreateRaid0Array, errors, unassigned);
    if (!drives)
        return std::nullopt;
    if (drives->empty())
        errors.addError(CError::CannotCreateRaid0Array, kNoDrivesFound);
    keepWithinVolumeLimit(*drives, *controller, arrayCount, errors);
    return drives;
}

void reportArrayRefused(const ArrayRequest& request, const std::string& reason, CError& errors)
{
    arrayCreation(request.isCaching).reportUnavailable(&reason, errors);
}

void reportArrayNotMade(const Core::DeviceList& drives, const Core::Device& controller, CError& errors,
                        CError::errorTypes code)
{
    const auto unfit = std::ranges::find_if(
        drives, [&](const Core::DevicePtr& drive) { return !Operations::isFitToJoin(*drive, controller); });
    if (unfit == drives.end()) {
        errors.addError(code);
        return;
    }
    // The capture of an array that holds such a drive warns of it in the same words.
    errors.addError(code,
                    ", drive " + getPhysicalDriveId(*unfit) + " is not OK (" +
                        formatDisplayValue(ATTR_NAME_STATUS, (*unfit)->GetValueFor(ATTR_NAME_STATUS)) +
                        "): an array is built only where its drives are OK, as the capture of one that holds such a "
                        "drive says. Replace the drive, or name another in its place.");
}

void reportRaid0ArraysRefused(const std::string& reason, CError& errors)
{
    kRaid0Creation.reportUnavailable(&reason, errors);
}

Core::DevicePtr createArray(const Core::DevicePtr& controller, const ArrayRequest& request, CError& errors)
{
    if (DODEBUGOUT)
        std::puts("Create array...");
    if (request.isCaching && !rediscover(controller, errors))
        return nullptr;

    const Step creation = arrayCreation(request.isCaching);
    if (!creation.checkAvailable(controller, errors))
        return nullptr;

    const Core::DeviceList drives = selectArrayDrives(controller, request, errors);
    if (drives.empty())
        return nullptr;

    Step::Arguments arguments = driveArguments(drives);
    arguments.push_back({ATTR_NAME_SPARE_REBUILD_MODE, request.spareMode});
    const Core::OperationReturn result = Core::performByName(*controller, creation.operation, withoutEmpty(arguments));
    const Core::DevicePtr array =
        result ? findArrayByNumber(controller, result.GetValueFor(ATTR_NAME_ARRAY_NUMBER)) : nullptr;
    if (!array) {
        if (result || !reportFailedRead(result, errors))
            reportArrayNotMade(drives, *controller, errors);
        return nullptr;
    }
    return rediscover(controller, errors) ? array : nullptr;
}

bool createArrayR0(const Core::DevicePtr& controller, const std::string& driveList, const std::string& driveType,
                   CError& errors)
{
    if (!kRaid0Creation.checkAvailable(controller, errors))
        return false;
    const auto drives =
        selectRaid0Drives(controller, driveList, driveType, controller->GetNumber(ATTR_NAME_ARRAY_COUNT), errors);
    if (!drives)
        return false;
    if (drives->empty())
        return true;

    if (DODEBUGOUT)
        std::puts("Creating ARRAYR0...");
    if (const Core::OperationReturn made =
            Core::performByName(*controller, OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, driveArguments(*drives));
        !made && !reportFailedRead(made, errors))
        reportArrayNotMade(*drives, *controller, errors, CError::CannotCreateRaid0Array);

    // Also after a failure, which leaves the arrays that were made before it.
    return rediscover(controller, errors);
}

bool deleteArray(const Core::DevicePtr& array, CError& errors)
{
    if (!array->HasOperation(OPERATION_WRITE_DELETE_ARRAY))
        return false;
    if (const Core::OperationReturn result = Core::performByName(*array, OPERATION_WRITE_DELETE_ARRAY); !result) {
        if (!reportFailedRead(result, errors))
            errors.addError(CError::CannotDeleteArray, ", Array: " + array->GetValueFor(ATTR_NAME_ARRAY_LABEL));
        return false;
    }
    array->Reenumerate();
    return true;
}

void deleteArrayIfEmpty(const Core::DevicePtr& array, CError& errors)
{
    if (findLogicalDrives(array).empty())
        (void)deleteArray(array, errors); // An empty array is not on the disks, so it does no harm if it stays.
}
