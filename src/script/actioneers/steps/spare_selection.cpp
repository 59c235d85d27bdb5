#include "script/actioneers/steps/spare_selection.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/language/keyword_table.h"
#include "script/model/drive_listings.h"
#include "script/support/numbers.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

constexpr std::string_view kNoSpare = OptionWord::kNo;
constexpr std::string_view kOneSpare = OptionWord::kYes;

TextList presentSpares(const Core::DevicePtr& array)
{
    return getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE);
}

/// The dedicated spares of the other arrays, each once, unless this array has them already.
TextList sharableSpares(const Core::DevicePtr& array)
{
    const TextList ofOthers = getArraySpareIds(array->GetParent(), array->GetValueFor(ATTR_NAME_ARRAY_LABEL));
    TextList sharable;
    for (const std::string& id : listDifference(presentSpares(array), ofOthers)) {
        if (!listContains(sharable, id))
            sharable.push_back(id);
    }
    return sharable;
}

SelectionRules spareRules(const Core::DevicePtr& array)
{
    return {.requireStatusOK = true, .rejectAutoReplaceSpares = true, .exemptArray = array};
}

bool qualifies(const std::string& candidate, const Core::DevicePtr& array, const SparePolicy& policy)
{
    SelectionRules rules = policy.rules;
    rules.driveType = getArrayDriveInterface(array);
    rules.unassignedOnly = policy.candidatesMustBeUnassigned;
    const DriveChoice choice = selectPhysicalDrives(array->GetParent(), candidate, rules);
    return choice.problems.empty() && choice.drives.size() == 1;
}

/// Fewer than `count` if too few qualify.
TextList chooseIds(const Core::DevicePtr& array, std::size_t count, const SparePolicy& policy)
{
    TextList ids = presentSpares(array);
    ids.resize(std::min(ids.size(), count));
    for (const std::string& candidate : policy.candidates) {
        if (ids.size() < count && qualifies(candidate, array, policy))
            ids.push_back(candidate);
    }
    return ids;
}

void warnOfUnhealthy(const DriveChoice& choice, CError& errors)
{
    for (const std::string& id : choice.unhealthy)
        errors.addWarning(CError::InvalidSpare,
                          ": The status of drive \"" + id + "\" is not OK. Spare will not be added.");
}

std::optional<Core::DeviceList> selectByCount(const Core::DevicePtr& array, const std::string& spareList,
                                              const SparePolicy& policy, CError& errors)
{
    const std::size_t most = presentSpares(array).size() + policy.candidates.size();
    const std::size_t count = spareList == kOneSpare ? 1 : spareList == kAllDrives ? most : parseSize(spareList);
    const TextList ids = chooseIds(array, count, policy);
    if (count > most || (ids.size() < count && !policy.blamesListForShortage)) {
        errors.addError(CError::NoSuitableSpares);
        return std::nullopt;
    }

    const DriveChoice choice = selectPhysicalDrives(array->GetParent(), joinWithCommas(ids), policy.rules);
    warnOfUnhealthy(choice, errors);
    if (choice.problems.empty() && choice.drives.size() == count)
        return choice.drives;
    errors.addError(CError::InvalidSpare, " " + joinWithCommas(choice.problems));
    return std::nullopt;
}

std::optional<Core::DeviceList> selectByIds(const Core::DevicePtr& array, const std::string& spareList,
                                            const SparePolicy& policy, CError& errors)
{
    const DriveChoice choice = selectPhysicalDrives(array->GetParent(), spareList, policy.rules);
    warnOfUnhealthy(choice, errors);

    bool isSound = true;
    for (const Core::DevicePtr& drive : choice.drives) {
        if (!drive->HasAnyAttributeValue(ATTR_NAME_DRIVE_TYPE,
                                         {ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, ATTR_VALUE_DRIVE_TYPE_SPARE})) {
            errors.addError(CError::InvalidSpare, " \"" + spareList + "\"");
            isSound = false;
        }
    }
    if (choice.drives.empty() || !choice.problems.empty()) {
        errors.addError(CError::InvalidSpare, std::string(policy.listProblemPrefix) + joinWithCommas(choice.problems));
        isSound = false;
    }
    return isSound ? std::optional(choice.drives) : std::nullopt;
}

} // namespace

SparePolicy SparePolicy::forConfigure(const Core::DevicePtr& array, const std::string& mode)
{
    const bool autoReplace = mode == ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING;
    SparePolicy policy{
        .candidates = getUnassignedDriveIds(array->GetParent()), .rules = spareRules(array), .listProblemPrefix = ": "};
    policy.rules.rejectDedicatedSpares = autoReplace;
    if (!autoReplace) {
        const TextList sharable = sharableSpares(array);
        policy.candidates.insert(policy.candidates.begin(), sharable.rbegin(), sharable.rend());
    }
    return policy;
}

SparePolicy SparePolicy::forReconfigure(const Core::DevicePtr& array)
{
    SparePolicy policy{.candidates = getUnassignedDriveIds(array->GetParent()),
                       .rules = spareRules(array),
                       .candidatesMustBeUnassigned = true,
                       .blamesListForShortage = true,
                       .listProblemPrefix = " "};
    // They count towards "*", although they never qualify.
    const TextList sharable = sharableSpares(array);
    policy.candidates.insert(policy.candidates.end(), sharable.begin(), sharable.end());
    return policy;
}

bool asksForSpares(const std::string& spareList)
{
    return !spareList.empty() && spareList != kNoSpare;
}

std::optional<Core::DeviceList> selectSpares(const Core::DevicePtr& array, const std::string& spareList,
                                             const SparePolicy& policy, CError& errors)
{
    if (!asksForSpares(spareList))
        return Core::DeviceList();
    if (spareList == kOneSpare || spareList == kAllDrives || isNumber(spareList))
        return selectByCount(array, spareList, policy, errors);
    return selectByIds(array, spareList, policy, errors);
}
