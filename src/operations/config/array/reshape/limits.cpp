#include "operations/config/array/reshape/limits.h"

#include "common/multiples.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_selection.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/array.h"
#include "schema/array/raid_level.h"

#include <algorithm>
#include <limits>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

/// The levels that these rules know. A logical drive of any other level neither bounds a change nor needs room in it.
constexpr std::string_view kReshapedLevels[] = {
    ATTR_VALUE_RAID_0, ATTR_VALUE_RAID_1, ATTR_VALUE_RAID_10, ATTR_VALUE_RAID_1ADM, ATTR_VALUE_RAID_10ADM,
    ATTR_VALUE_RAID_5, ATTR_VALUE_RAID_6, ATTR_VALUE_RAID_50, ATTR_VALUE_RAID_60,
};

const Schema::RaidLevel* ruleFor(const Core::Device& logicalDrive)
{
    const std::string level = logicalDrive.GetValueFor(ATTR_NAME_RAID);
    return std::ranges::find(kReshapedLevels, level) != std::end(kReshapedLevels) ? Schema::findRaidLevel(level)
                                                                                  : nullptr;
}

/// The fewest drives that a level keeps when it loses some: in each group, for a level with parity groups. A striped
/// mirror may shrink to a plain one.
unsigned fewestDrivesLeft(const Schema::RaidLevel& rule)
{
    return rule.hasParity() ? rule.fewestDrives : rule.copies;
}

unsigned driveCountOf(const Schema::Array& array)
{
    return array.GetDataDriveMap().count();
}

unsigned groupCountOf(const Core::Device& logicalDrive)
{
    return std::max<unsigned>(logicalDrive.GetNumber<std::uint16_t>(ATTR_NAME_PARITY_GROUP_COUNT), 1);
}

unsigned groupSizeOf(const Core::Device& logicalDrive, const Schema::Array& array)
{
    return std::max(driveCountOf(array) / groupCountOf(logicalDrive), 1U);
}

// Shrinking

/// The drive counts that suit every RAID level of an array.
struct CountRule {
    unsigned minimum = 1;
    unsigned step = 1;

    void narrow(unsigned fewest, unsigned multiple)
    {
        minimum = std::max(minimum, fewest);
        step = leastCommonMultiple(step, multiple);
    }

    /// Goes down from `count` in steps, for as long as the logical drives fit.
    template <typename Fits>
    unsigned smallestFrom(unsigned count, Fits fits) const
    {
        while (count >= minimum + step && fits(count - step))
            count -= step;
        return count;
    }
};

/// The most that aligning the logical drives can waste on each drive.
std::uint64_t alignmentOverhead(const Schema::Array& array)
{
    const std::uint64_t step = array.GetNumber(ATTR_NAME_ALIGNMENT_SIZE) / blockSizeOf(array);
    const std::uint64_t drives = findLogicalDrives(array).size();
    return step == 0 || drives == 0 ? 0 : (step - 1) * (drives - 1);
}

Shrinkage shrinkSingly(const Schema::Array& array, const CountRule& rule)
{
    const std::uint64_t perDrive = netBlocksPerDrive(array);
    const std::uint64_t room = perDrive - std::min(perDrive, alignmentOverhead(array));
    const unsigned smallest = rule.smallestFrom(
        driveCountOf(array), [&](unsigned count) { return requiredRawBlocks(array, count, false) <= count * room; });
    return {smallest < driveCountOf(array), rule.step, smallest};
}

/// All or nothing: groups may go only if the data fits even on the fewest.
Shrinkage shrinkByParityGroups(const Schema::Array& array, const CountRule& rule)
{
    const unsigned smallest = rule.smallestFrom(driveCountOf(array), [&](unsigned count) {
        return requiredRawBlocks(array, count, true) <= count * netBlocksPerDrive(array);
    });
    if (smallest == driveCountOf(array))
        return {false, rule.step, rule.minimum};
    return {smallest == rule.minimum, rule.step, smallest};
}

// Growing

/// What the logical drives of an array ask of its growth.
struct GrowthRules {
    unsigned driveStep = 1;
    unsigned parityGroupDriveStep = 1;
    bool hasParity = false;
    bool hasParityGroups = false;

    // A full stripe is drives × stripe / stripeDivisor.
    std::uint64_t stripe = 0;
    unsigned stripeDivisor = 1;

    /// Of the parity drives without groups, whose stripes also widen when the others gain a group.
    std::uint64_t widestParityStripe = 0;

    void include(const Core::Device& logicalDrive, const Schema::Array& array);

private:
    void includeParity(const Core::Device& logicalDrive, const Schema::Array& array);
    void requireSteps(unsigned singly, unsigned byGroups)
    {
        driveStep = leastCommonMultiple(driveStep, singly);
        parityGroupDriveStep = leastCommonMultiple(parityGroupDriveStep, byGroups);
    }
};

void GrowthRules::include(const Core::Device& logicalDrive, const Schema::Array& array)
{
    const Schema::RaidLevel* level = Schema::findRaidLevel(logicalDrive.GetValueFor(ATTR_NAME_RAID));
    if (!level || level->hasParity())
        return includeParity(logicalDrive, array);

    // A two-way mirror takes any number: on an odd one it changes its level.
    if (level->isTripleMirror())
        requireSteps(level->copies, level->copies);
    stripe = logicalDrive.GetNumber(ATTR_NAME_STRIPE_SIZE);
}

void GrowthRules::includeParity(const Core::Device& logicalDrive, const Schema::Array& array)
{
    const std::uint64_t ownStripe = logicalDrive.GetNumber(ATTR_NAME_STRIPE_SIZE);
    const unsigned groups = groupCountOf(logicalDrive);
    hasParity = true;
    if (logicalDrive.HasAttribute(ATTR_NAME_PARITY_GROUP_COUNT)) {
        hasParityGroups = true;
        requireSteps(groups, groupSizeOf(logicalDrive, array));
    } else {
        widestParityStripe = std::max(widestParityStripe, ownStripe);
    }
    if (ownStripe / groups > stripe / stripeDivisor) {
        stripe = ownStripe;
        stripeDivisor = groups;
    }
}

/// The widest full stripe that the controller can transform.
std::uint64_t fullStripeLimit(const Core::Device& controller, bool hasParity)
{
    if (!controller.HasAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE))
        return kUnlimited;
    const std::uint64_t cache = controller.GetNumber(ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
    return hasParity ? std::min(cache, controller.GetNumber(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE)) : cache;
}

template <typename Fits>
Growth largestGrowth(unsigned available, unsigned step, Fits fitsCache)
{
    const unsigned most = loweredToMultiple(available, step);
    for (unsigned added = most; added != 0; added -= step) {
        if (fitsCache(added))
            return {.isPossible = true, .driveStep = step, .maxDrivesToAdd = added};
    }
    return {.cacheTooSmall = most != 0, .driveStep = step, .maxDrivesToAdd = most};
}

} // namespace

DriveCounts ExpandLimits::drivesToAdd(bool asParityGroups) const
{
    const Growth& growth = asParityGroups ? byParityGroups : singly;
    return {std::max(growth.driveStep, 1U), growth.isPossible ? growth.maxDrivesToAdd : 0};
}

DriveCounts ShrinkLimits::drivesToRemove(bool asParityGroups) const
{
    const Shrinkage& shrinkage = asParityGroups ? byParityGroups : singly;
    return {shrinkage.driveStep, shrinkage.isPossible ? dataDriveCount - shrinkage.smallestDriveCount : 0};
}

std::uint64_t requiredRawBlocks(const Schema::Array& array, std::uint16_t newDriveCount, bool byParityGroups)
{
    std::uint64_t blocks = 0;
    for (const auto& drive : findLogicalDrives(array)) {
        const Schema::RaidLevel* rule = ruleFor(*drive);
        if (!rule)
            continue;

        const std::uint64_t useable = drive->GetNumber(ATTR_NAME_USEABLE_BLOCKS);
        if (!rule->hasParity()) {
            blocks += useable * rule->copies;
            continue;
        }

        unsigned groups = 1;
        if (rule->hasParityGroups)
            groups = byParityGroups ? newDriveCount / groupSizeOf(*drive, array) : groupCountOf(*drive);
        if (newDriveCount <= groups * rule->parityDrives)
            return kUnlimited;
        const unsigned dataDrives = newDriveCount - groups * rule->parityDrives;
        blocks += raisedToMultiple(useable, dataDrives) / dataDrives * newDriveCount;
    }
    return blocks;
}

ShrinkLimits computeShrinkLimits(const Schema::Array& array)
{
    ShrinkLimits limits;
    CountRule singly;
    CountRule byGroups;
    for (const auto& drive : findLogicalDrives(array)) {
        const Schema::RaidLevel* rule = ruleFor(*drive);
        if (rule && rule->hasParityGroups) {
            limits.hasParityGroups = true;
            singly.narrow(fewestDrivesLeft(*rule) * groupCountOf(*drive), groupCountOf(*drive));
            byGroups.narrow(Schema::RaidLevel::kFewestParityGroups * groupSizeOf(*drive, array),
                            groupSizeOf(*drive, array));
        } else if (rule) {
            singly.narrow(fewestDrivesLeft(*rule), rule->copies);
            byGroups.narrow(fewestDrivesLeft(*rule), rule->copies);
        }
    }

    limits.dataDriveCount = driveCountOf(array);
    limits.singly = shrinkSingly(array, singly);
    limits.byParityGroups = limits.hasParityGroups ? shrinkByParityGroups(array, byGroups)
                                                   : Shrinkage{false, byGroups.step, byGroups.minimum};
    return limits;
}

ExpandLimits computeExpandLimits(const Schema::Array& array)
{
    ExpandLimits limits;
    const unsigned candidates =
        collectUnassignedCandidateDrives(array, RequiredSize::WholeDrive, DriveInterface::Same).size();
    const unsigned drives = driveCountOf(array);
    const unsigned maximum = maxDrivesPerArray(array);
    limits.atMaximumDrives = candidates != 0 && drives >= maximum;
    if (candidates == 0 || limits.atMaximumDrives)
        return limits;

    const auto logicalDrives = findLogicalDrives(array);
    GrowthRules rules;
    for (const auto& drive : logicalDrives)
        rules.include(*drive, array);

    const unsigned available = logicalDrives.empty() ? 0 : std::min(candidates, maximum - drives);
    const std::uint64_t widest = fullStripeLimit(*findController(array), rules.hasParity);
    limits.hasParityGroups = rules.hasParityGroups;
    limits.singly = largestGrowth(available, rules.driveStep, [&](unsigned added) {
        return (drives + added) * rules.stripe / rules.stripeDivisor <= widest;
    });
    limits.byParityGroups =
        largestGrowth(rules.hasParityGroups ? available : 0, rules.parityGroupDriveStep,
                      [&](unsigned added) { return (drives + added) * rules.widestParityStripe <= widest; });
    return limits;
}

} // namespace Operations
