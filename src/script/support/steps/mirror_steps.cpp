#include "script/support/steps/mirror_steps.h"

#include "common/text.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/language/keyword_table.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"

#include <optional>

using namespace Interface::Vocabulary;

namespace {

constexpr Step::Report kSplitUnavailable = {CError::SplitMirrorNotValid};
constexpr Step::Report kSplitFailed = {CError::SplitMirrorNotValid, kReasonAfterColon};

constexpr Step kSplit = {OPERATION_WRITE_SPLIT_ARRAY, kSplitUnavailable, kSplitFailed};
constexpr Step kCreateBackup = {OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP, kSplitUnavailable, kSplitFailed};
constexpr Step kManageBackup = {
    OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP, {CError::SplitMirrorNotValid, {":", ","}}, kSplitFailed};
constexpr Step kJoin = {OPERATION_WRITE_JOIN_ARRAY, {CError::NoArraysToJoin}, {CError::JoinFailed}};

/// The drives that an available operation proposes to split off. It has one class for each set of mirrored drives.
/// Where the sets could not be read, reports so and gives nothing: without them the split would name no drive.
std::optional<Step::Arguments> proposedDrives(const Core::DevicePtr& array, const Step& step, CError& errors)
{
    const Core::CapabilityPtr root = getCapabilities(array, step.operation);
    if (root->HasAttributeValue(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)) {
        reportUnseen(errors, namingArray(array));
        return std::nullopt;
    }

    Step::Arguments drives;
    for (const Core::CapabilityPtr& mirrorSet : root->Children()) {
        if (mirrorSet->argumentName() != ATTR_NAME_UNIQUE_ID)
            continue;
        for (const Core::CapabilityPtr& drive : mirrorSet->Children()) {
            if (drive->isDefault())
                drives.push_back({ATTR_NAME_UNIQUE_ID, drive->value()});
        }
    }
    return drives;
}

std::string joinFailureText(const Core::OperationReturn& result)
{
    if (result.GetFailureReason() == ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH)
        return " The logical volume signatures do not match.";
    return getFailureReasonText(kJoin.failed.wording, result);
}

/// The boot volumes that named a logical drive that was joined into its twin, and name the twin now, or none.
void warnOfBootVolumesHandedOver(const Core::OperationReturn& result, CError& errors)
{
    constexpr std::pair<const char*, const char*> kSides[] = {
        {ATTR_NAME_OPERATION_PRIMARY_BOOT_VOLUME_HANDED_OVER, "primary"},
        {ATTR_NAME_OPERATION_SECONDARY_BOOT_VOLUME_HANDED_OVER, "secondary"},
    };
    for (const auto& [name, side] : kSides) {
        const std::vector<std::string> numbers = Common::split(result.GetValueFor(name), ",");
        if (numbers.size() != 2)
            continue;
        const std::string& successor = numbers[1];
        const std::string detail =
            ", Logical Drive = " + toOneBasedText(numbers[0]) + ": it was joined into its twin, and the " + side +
            " boot volume " +
            (successor.empty() ? "names none in its place."
                               : "is now logical drive " + toOneBasedText(successor) + ", which took its place.");
        errors.addWarning(CError::InvalidLogicalDrive, detail);
    }
}

} // namespace

bool splitArray(const Core::DevicePtr& array, const std::string& visibility, CError& errors)
{
    if (!kSplit.checkAvailable(array, errors))
        return false;

    std::optional<Step::Arguments> proposed = proposedDrives(array, kSplit, errors);
    if (!proposed)
        return false;
    Step::Arguments& arguments = *proposed;
    if (arguments.empty()) {
        errors.addError(CError::SplitMirrorNotValid, "No default devices found");
        return false;
    }
    if (visibility == OptionWord::kHidden)
        arguments.push_back({ATTR_NAME_HIDE_BACKUP_VOLUME, ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE});
    return kSplit.run(array, arguments, errors);
}

bool joinArray(const Core::DevicePtr& array, const Core::DevicePtr& arrayToJoin, CError& errors)
{
    if (!kJoin.checkAvailable(array, errors))
        return false;

    const Step::Arguments arguments = {
        {ATTR_NAME_UNIQUE_ID, arrayToJoin->GetValueFor(ATTR_NAME_UNIQUE_ID)},
        {ATTR_NAME_EXPOSE_JOIN_VOLUME, ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE},
    };
    const Core::OperationReturn result = Core::performByName(*array, kJoin.operation, arguments);
    if (!result && !reportFailedRead(result, errors))
        errors.addError(kJoin.failed.code, joinFailureText(result));
    warnOfBootVolumesHandedOver(result, errors);
    return result.IsSuccess();
}

bool splitMirror(const Core::DevicePtr& array, const std::string& action, CError& errors)
{
    if (action != OptionWord::kSplitWithBackup) {
        Core::OperationReturn result;
        const bool isDone = kManageBackup.run(array, {{ATTR_NAME_SPLIT_MIRROR_ACTION, action}}, errors, &result);
        warnOfBootVolumesHandedOver(result, errors);
        return isDone;
    }
    if (!kCreateBackup.checkAvailable(array, errors))
        return false;
    const std::optional<Step::Arguments> drives = proposedDrives(array, kCreateBackup, errors);
    return drives && kCreateBackup.run(array, *drives, errors);
}
