#include "script/actioneers/steps/array_steps.h"

#include "common/text.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/switches.h"

#include <cstdio>

using namespace Interface::Vocabulary;

namespace {

constexpr char kNoDrivesFound[] = ", no applicable physical disks found.";

constexpr Wording kReasonOrBlankAfterColon = {": ", ".", "", Wording::Reason::SentenceOrBlank};

bool checkOffered(const Core::DevicePtr& controller, const char* operation, CError::errorTypes code, CError& errors)
{
    return Step{operation, {code, kReasonOrBlankAfterColon}}.checkAvailable(controller, errors);
}

bool checkListGiven(const std::string& driveList, CError& errors)
{
    if (!Trim(driveList).empty())
        return true;
    errors.addError(CError::NoDrivesSpecified);
    return false;
}

/// Nothing after a report under `code`.
std::optional<Core::DeviceList> selectUnassigned(const Core::DevicePtr& controller, const std::string& driveList,
                                                 const std::string& driveType, CError::errorTypes code, CError& errors)
{
    DriveChoice choice = selectPhysicalDrives(controller, driveList, {.driveType = driveType, .unassignedOnly = true});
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

/// None after a report.
Core::DeviceList selectDataDrives(const Core::DevicePtr& controller, const ArrayRequest& request, CError& errors)
{
    if (!checkListGiven(request.driveList, errors))
        return {};

    auto drives = selectUnassigned(controller, request.driveList, request.driveType, CError::CannotCreateArray, errors);
    if (!drives || (request.driveList == kAllDrives && !leaveDrivesForSpares(*drives, request.spareList, errors)))
        return {};
    if (drives->empty())
        errors.addError(CError::CannotCreateArray, kNoDrivesFound);
    return *drives;
}

void keepWithinVolumeLimit(Core::DeviceList& drives, const Core::Device& controller, CError& errors)
{
    const std::uint64_t room =
        controller.GetNumber(ATTR_NAME_MAX_LOGICAL_VOLUMES) - controller.GetNumber(ATTR_NAME_ARRAY_COUNT);
    if (drives.size() <= room)
        return;

    // The "s" makes a plural of the message before it.
    errors.addWarning(CError::CannotCreateRaid0Array,
                      "s. Too many physical drives specified, the input list will be truncated.");
    drives.resize(room);
}

} // namespace

Core::DevicePtr createArray(const Core::DevicePtr& controller, const ArrayRequest& request, CError& errors)
{
    if (DODEBUGOUT)
        std::puts("Create array...");
    if (request.isCaching && !rediscover(controller, errors))
        return nullptr;

    const char* operation = request.isCaching ? OPERATION_WRITE_CREATE_CACHING_ARRAY : OPERATION_WRITE_CREATE_ARRAY;
    const auto refusal = request.isCaching ? CError::CannotCreateCachingArray : CError::CannotCreateArray;
    if (!checkOffered(controller, operation, refusal, errors))
        return nullptr;

    const Core::DeviceList drives = selectDataDrives(controller, request, errors);
    if (drives.empty())
        return nullptr;

    Step::Arguments arguments = driveArguments(drives);
    arguments.push_back({ATTR_NAME_SPARE_REBUILD_MODE, request.spareMode});
    const Core::OperationReturn result = Core::performByName(*controller, operation, withoutEmpty(arguments));
    const Core::DevicePtr array =
        result ? findArrayByNumber(controller, result.GetValueFor(ATTR_NAME_ARRAY_NUMBER)) : nullptr;
    if (!array) {
        errors.addError(CError::CannotCreateArray);
        return nullptr;
    }
    return rediscover(controller, errors) ? array : nullptr;
}

bool createArrayR0(const Core::DevicePtr& controller, const std::string& driveList, const std::string& driveType,
                   CError& errors)
{
    if (!checkOffered(controller, OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, CError::CannotCreateRaid0Array, errors))
        return false;
    if (!checkListGiven(driveList, errors))
        return true;

    auto drives = selectUnassigned(controller, driveList, driveType, CError::CannotCreateRaid0Array, errors);
    if (!drives)
        return false;
    if (drives->empty()) {
        errors.addError(CError::CannotCreateRaid0Array, kNoDrivesFound);
        return true;
    }
    keepWithinVolumeLimit(*drives, *controller, errors);

    if (DODEBUGOUT)
        std::puts("Creating ARRAYR0...");
    if (!Core::performByName(*controller, OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, driveArguments(*drives)))
        errors.addError(CError::CannotCreateRaid0Array);

    // Also after a failure, which leaves the arrays that were made before it.
    return rediscover(controller, errors);
}

bool deleteArray(const Core::DevicePtr& array, CError& errors)
{
    if (!array->HasOperation(OPERATION_WRITE_DELETE_ARRAY))
        return false;
    if (!Core::performByName(*array, OPERATION_WRITE_DELETE_ARRAY)) {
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
