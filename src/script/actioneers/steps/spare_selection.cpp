#include "script/actioneers/steps/spare_selection.h"

#include "common/text.h"
#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/language/keyword_table.h"
#include "script/model/drive_listings.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "strings/display_value.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

constexpr std::string_view kNoSpare = OptionWord::kNo;
constexpr std::string_view kOneSpare = OptionWord::kYes;

/// Its dedicated spares of the other arrays, each once, unless it has them already.
TextList sharableSpares(const SpareTarget& target)
{
    TextList sharable;
    for (const std::string& id : listDifference(target.present, target.dedicatedSparesOfOthers)) {
        if (!listContains(sharable, id))
            sharable.push_back(id);
    }
    return sharable;
}

SelectionRules spareRules(const SpareTarget& target)
{
    return {.requireStatusOK = true,
            .rejectAutoReplaceSpares = true,
            .exemptArray = target.array,
            .unassigned = target.unassigned,
            .spareModes = target.spareModes};
}

TextList unassignedIds(const SpareTarget& target)
{
    if (!target.unassigned)
        return getUnassignedDriveIds(target.controller);
    TextList ids;
    for (const Core::DevicePtr& drive : *target.unassigned)
        ids.push_back(getPhysicalDriveId(drive));
    return ids;
}

/// Whether the drive is unassigned or a spare.
bool isFreeOrSpare(const Core::DevicePtr& drive, const SpareTarget& target)
{
    if (!target.unassigned)
        return drive->HasAnyAttributeValue(ATTR_NAME_DRIVE_TYPE,
                                           {ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, ATTR_VALUE_DRIVE_TYPE_SPARE});
    return std::ranges::find(*target.unassigned, drive) != target.unassigned->end() ||
           (target.spareModes && target.spareModes->contains(drive));
}

bool qualifies(const std::string& candidate, const SpareTarget& target, const SparePolicy& policy)
{
    SelectionRules rules = policy.rules;
    rules.driveType = target.interface;
    rules.unassignedOnly = policy.candidatesMustBeUnassigned;
    const DriveChoice choice = selectPhysicalDrives(target.controller, candidate, rules);
    return choice.problems.empty() && choice.drives.size() == 1;
}

/// Fewer than `count` if too few qualify.
TextList chooseIds(const SpareTarget& target, std::size_t count, const SparePolicy& policy)
{
    TextList ids = target.present;
    ids.resize(std::min(ids.size(), count));
    for (const std::string& candidate : policy.candidates) {
        if (ids.size() < count && qualifies(candidate, target, policy))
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

/// Where the status of the drives named alone left no spare: which they are, in the words of the capture of an array
/// that holds such a spare, in place of the marks that lead into an empty list of problems.
std::string unhealthyListDetail(const DriveChoice& choice)
{
    const auto status = [](const Core::DevicePtr& drive) {
        return " (" + formatDisplayValue(ATTR_NAME_STATUS, drive->GetValueFor(ATTR_NAME_STATUS)) + ")";
    };
    constexpr char kWhy[] = " an array is given a spare only where it is OK, as the capture of an array with such a "
                            "spare says. Replace the ";
    if (choice.unhealthyDrives.size() == 1)
        return ", drive " + choice.unhealthy.front() + " is not OK" + status(choice.unhealthyDrives.front()) + ":" +
               kWhy + "drive, or name another in its place.";
    TextList named;
    auto id = choice.unhealthy.begin();
    for (const Core::DevicePtr& drive : choice.unhealthyDrives)
        named.push_back(*id++ + status(drive));
    return ", drives " + Common::join(named, ", ") + " are not OK:" + kWhy + "drives, or name others in their place.";
}

/// Where "*" asked for candidates that do not suit the array: which they are, in place of the marks that lead into an
/// empty list of problems. Empty where every candidate was chosen.
std::string unsuitedCandidatesDetail(const TextList& chosen, const SparePolicy& policy)
{
    TextList left;
    for (const std::string& candidate : policy.candidates) {
        if (!listContains(chosen, candidate) && !listContains(left, candidate))
            left.push_back(candidate);
    }
    if (left.empty())
        return {};
    const bool one = left.size() == 1;
    return std::string(one ? ", drive " : ", drives ") + Common::join(left, ", ") + (one ? " does" : " do") +
           " not suit the array (of another kind, not OK, or a spare of another array), and OnlineSpare= * asks that "
           "every free drive become its spare. Name the spares instead.";
}

std::optional<Core::DeviceList> selectByCount(const SpareTarget& target, const std::string& spareList,
                                              const SparePolicy& policy, CError& errors)
{
    // The candidates come in the order of the free drives, which a reading that missed a box's drive map changes.
    if (!checkSeen(target.controller, GuardedSource::FreeDriveOrder, errors))
        return std::nullopt;
    const std::size_t most = target.present.size() + policy.candidates.size();
    const std::size_t count = spareList == kOneSpare ? 1 : spareList == kAllDrives ? most : parseSize(spareList);
    const TextList ids = chooseIds(target, count, policy);
    if (count > most || (ids.size() < count && !policy.blamesListForShortage)) {
        errors.addError(CError::NoSuitableSpares);
        return std::nullopt;
    }

    const DriveChoice choice = selectPhysicalDrives(target.controller, joinWithCommas(ids), policy.rules);
    warnOfUnhealthy(choice, errors);
    if (choice.problems.empty() && choice.drives.size() == count)
        return choice.drives;
    if (const std::string unsuited = unsuitedCandidatesDetail(ids, policy);
        choice.problems.empty() && spareList == kAllDrives && !unsuited.empty()) {
        errors.addError(CError::InvalidSpare, unsuited);
        return std::nullopt;
    }
    errors.addError(CError::InvalidSpare, " " + joinWithCommas(choice.problems));
    return std::nullopt;
}

std::optional<Core::DeviceList> selectByIds(const SpareTarget& target, const std::string& spareList,
                                            const SparePolicy& policy, CError& errors)
{
    const DriveChoice choice = selectPhysicalDrives(target.controller, spareList, policy.rules);
    warnOfUnhealthy(choice, errors);

    bool isSound = true;
    for (const Core::DevicePtr& drive : choice.drives) {
        if (!isFreeOrSpare(drive, target)) {
            errors.addError(CError::InvalidSpare, " \"" + spareList + "\"");
            isSound = false;
        }
    }
    if (choice.drives.empty() && choice.problems.empty() && !choice.unhealthyDrives.empty()) {
        errors.addError(CError::InvalidSpare, unhealthyListDetail(choice));
        isSound = false;
    } else if (choice.drives.empty() || !choice.problems.empty()) {
        errors.addError(CError::InvalidSpare, std::string(policy.listProblemPrefix) + joinWithCommas(choice.problems));
        isSound = false;
    }
    return isSound ? std::optional(choice.drives) : std::nullopt;
}

} // namespace

SpareTarget SpareTarget::of(const Core::DevicePtr& array)
{
    return {.controller = array->GetParent(),
            .interface = getArrayDriveInterface(array),
            .present = getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE),
            .dedicatedSparesOfOthers = getArraySpareIds(array->GetParent(), array->GetValueFor(ATTR_NAME_ARRAY_LABEL)),
            .array = array};
}

SparePolicy SparePolicy::forConfigure(const SpareTarget& target, const std::string& mode)
{
    const bool autoReplace = mode == ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING;
    SparePolicy policy{.candidates = unassignedIds(target), .rules = spareRules(target), .listProblemPrefix = ": "};
    policy.rules.rejectDedicatedSpares = autoReplace;
    if (!autoReplace) {
        const TextList sharable = sharableSpares(target);
        policy.candidates.insert(policy.candidates.begin(), sharable.rbegin(), sharable.rend());
    }
    return policy;
}

SparePolicy SparePolicy::forReconfigure(const Core::DevicePtr& array)
{
    const SpareTarget target = SpareTarget::of(array);
    SparePolicy policy{.candidates = unassignedIds(target),
                       .rules = spareRules(target),
                       .candidatesMustBeUnassigned = true,
                       .blamesListForShortage = true,
                       .listProblemPrefix = " "};
    // They count towards "*", although they never qualify.
    const TextList sharable = sharableSpares(target);
    policy.candidates.insert(policy.candidates.end(), sharable.begin(), sharable.end());
    return policy;
}

bool asksForSpares(const std::string& spareList)
{
    return !spareList.empty() && spareList != kNoSpare;
}

std::optional<Core::DeviceList> selectSpares(const SpareTarget& target, const std::string& spareList,
                                             const SparePolicy& policy, CError& errors)
{
    if (!asksForSpares(spareList))
        return Core::DeviceList();
    if (spareList == kOneSpare || spareList == kAllDrives || isNumber(spareList))
        return selectByCount(target, spareList, policy, errors);
    return selectByIds(target, spareList, policy, errors);
}
