#include "script/actioneers/steps/spare_steps.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/sections.h"
#include "script/actioneers/steps/spare_selection.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/device_attributes.h"
#include "script/support/drive_references.h"
#include "script/support/seen_sources.h"
#include "script/switches.h"

#include <cstdio>

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kManageSpares = OPERATION_WRITE_MANAGE_SPARE_DRIVE;
/// A configure script's spares for an array.
constexpr Step kAddSpares{kManageSpares,
                          {CError::NoSuitableSpares,
                           {.suffix = ". The operation is unavailable.", .reason = Wording::Reason::SentenceOrBlank}}};

constexpr char kModeNotAvailable[] = ": Requested spare mode is not available.";

struct ModeConflict {
    std::string_view present;
    std::string_view requested;
    const char* reason;
};

constexpr ModeConflict kModeConflicts[] = {
    {ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING,
     "Can not add an existing dedicated spare as an AutoReplace spare."},
    {ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED,
     "Can not add an existing AutoReplace spare as a dedicated spare."},
};

Core::DeviceList sparesOf(const Core::DevicePtr& array)
{
    return Core::findAssociated(array, ASSOCIATION_SPARE_DRIVE);
}

bool changesMode(const Core::DevicePtr& array, const std::string& mode)
{
    return !mode.empty() && !array->HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, mode);
}

bool staysWithoutSpares(const Core::DevicePtr& array, const std::string& spareList)
{
    return sparesOf(array).empty() && !asksForSpares(spareList);
}

bool offersMode(const Core::DevicePtr& array, const std::string& mode)
{
    return hasCapabilityOption(array, array->GetOperation(kManageSpares), ATTR_NAME_SPARE_REBUILD_MODE, mode);
}

/// Those of the drives that can serve in the mode. Each other one gets a warning that ends in `consequence`.
Core::DeviceList admittedToMode(Core::DeviceList drives, const std::string& mode, const char* consequence,
                                CError& errors)
{
    drives.remove_if([&](const Core::DevicePtr& drive) {
        std::string reason;
        if (isSpareModeAllowed(drive, mode, reason))
            return false;
        errors.addWarning(CError::InvalidSpare, ": Requested rebuild mode is not available for spare \"" +
                                                    getPhysicalDriveId(drive) + "\", " + reason + consequence);
        return true;
    });
    return drives;
}

bool presentSparesAdmit(const Core::DevicePtr& array, const std::string& mode, CError& errors)
{
    const Core::DeviceList spares = sparesOf(array);
    return admittedToMode(spares, mode, "", errors).size() == spares.size();
}

/// An empty `mode` leaves it as it is.
Core::OperationReturn replaceSpares(const Core::DevicePtr& array, const Core::DeviceList& spares,
                                    const std::string& mode)
{
    Step::Arguments arguments = driveArguments(spares);
    arguments.push_back({ATTR_NAME_SPARE_REBUILD_MODE, mode});
    return Core::performByName(*array, kManageSpares, withoutEmpty(std::move(arguments)));
}

bool changeModeAlone(const Core::DevicePtr& array, const std::string& mode, CError& errors)
{
    if (!presentSparesAdmit(array, mode, errors) || !offersMode(array, mode)) {
        errors.addError(CError::InvalidSpareMode, kModeNotAvailable);
        return true;
    }
    if (const Core::OperationReturn result = replaceSpares(array, sparesOf(array), mode); !result) {
        if (reportFailedRead(result, errors))
            return false;
        const CError::CommandFailing wording(errors, isFailedCommand(result));
        errors.addError(CError::InvalidSpareMode);
        return false;
    }
    return rediscover(array->GetParent(), errors);
}

bool changeSpareSet(const Core::DevicePtr& array, const std::string& spareList, std::string mode, CError& errors)
{
    const auto selected = selectSpares(SpareTarget::of(array), spareList, SparePolicy::forReconfigure(array), errors);
    if (!selected)
        return false;

    const Core::DeviceList spares = admittedToMode(*selected, mode, " Spare will be removed.", errors);
    if (!mode.empty() && !offersMode(array, mode)) {
        errors.addError(CError::InvalidSpareMode, kModeNotAvailable);
        mode.clear();
    }
    if (const Core::OperationReturn result = replaceSpares(array, spares, mode); !result) {
        if (!reportFailedRead(result, errors))
            errors.addError(CError::CannotChangeSpare, getFailureReasonText({", ", "."}, result));
        return false;
    }
    return rediscover(array->GetParent(), errors);
}

} // namespace

bool createSpares(const Section& section, const Core::DevicePtr& array, CError& errors)
{
    if (!array)
        return true;

    const std::string spareList = section.lastValue(CommandType::ONLINE_SPARE);
    const std::string mode = section.lastValue(CommandType::ONLINE_SPARE_MODE);
    if (DODEBUGOUT)
        std::printf("Create spares... spares=%s, spareMode=%s\n", spareList.c_str(), mode.c_str());

    const bool keepsSpares = spareList.empty() || staysWithoutSpares(array, spareList);
    if (keepsSpares && !changesMode(array, mode))
        return true;
    if (!kAddSpares.checkAvailable(array, errors))
        return false;

    Core::DeviceList spares = sparesOf(array);
    if (!keepsSpares) {
        const SpareTarget target = SpareTarget::of(array);
        const auto selected = selectSpares(target, spareList, SparePolicy::forConfigure(target, mode), errors);
        if (!selected)
            return false;
        spares = admittedToMode(*selected, mode, " Spare will not be added.", errors);
    }
    if ((keepsSpares && !presentSparesAdmit(array, mode, errors)) || (!mode.empty() && !offersMode(array, mode))) {
        reportSpareModeUnavailable(errors);
        return false;
    }

    const Core::OperationReturn result = replaceSpares(array, spares, mode);
    if (!result)
        reportSparesRefused(result, errors);
    return result.IsSuccess();
}

void reportSparesUnavailable(const std::string& reason, CError& errors)
{
    kAddSpares.reportUnavailable(&reason, errors);
}

void reportSpareModeUnavailable(CError& errors)
{
    errors.addError(CError::InvalidSpare, ": Requested spare rebuild mode is not available.");
}

void reportSparesRefused(const Core::OperationReturn& result, CError& errors)
{
    const CError::CommandFailing wording(errors, isFailedCommand(result));
    errors.addError(CError::InvalidSpare, ": " + getFailureReasonText({}, result));
}

bool changeSpares(const Core::DevicePtr& array, const std::string& spareList, const std::string& mode, CError& errors)
{
    if (spareList.empty() && mode.empty())
        return true;
    if (staysWithoutSpares(array, spareList)) {
        if (!changesMode(array, mode))
            return true;
        errors.addWarning(CError::InvalidSpareMode, ", Cannot change spare mode with no spares.");
    }
    constexpr Step::Report kCannotChangeSpares = {CError::CannotChangeSpare,
                                                  {.reason = Wording::Reason::SentenceOrBlank}};
    if (!Step{kManageSpares, kCannotChangeSpares}.checkAvailable(array, errors))
        return false;
    return spareList.empty() ? changeModeAlone(array, mode, errors) : changeSpareSet(array, spareList, mode, errors);
}

bool isSpareModeAllowed(const Core::DevicePtr& drive, const std::string& mode, std::string& reason)
{
    const Core::DeviceList arrays = Core::findAssociated(drive, ASSOCIATION_SPARE_DRIVE);
    if (arrays.size() <= 1 || !drive->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE))
        return true;

    for (const Core::DevicePtr& array : arrays) {
        for (const ModeConflict& conflict : kModeConflicts) {
            if (mode == conflict.requested &&
                array->HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, conflict.present)) {
                reason = conflict.reason;
                return false;
            }
        }
    }
    return true;
}
