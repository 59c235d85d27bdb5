#include "operations/config/logical_drive/layout_offer.h"

#include "core/capability.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "schema/array/array.h"
#include "schema/array/raid_level.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::Capability;
using Core::CapabilityPtr;

namespace {

constexpr unsigned kMostParityGroups = 254;

} // namespace

CapabilityPtr LayoutOffer::raidLevels() const
{
    const auto levels = std::make_shared<CapabilityClass>(ATTR_NAME_RAID);
    const auto supportedLevels = supportedRaidLevels(m_controller);
    if (!supportedLevels)
        return levels;

    for (const CapabilityPtr& supported : supportedLevels->Children()) {
        const RaidLayout layout{supported->value(), static_cast<std::uint16_t>(m_array.GetDataDriveMap().count())};
        const CapabilityPtr stripes = supported->findClass(ATTR_NAME_STRIPE_SIZE);
        if (!stripes || isRuledOutBySpares(layout.level))
            continue;

        const auto choices =
            layout.hasParityGroups() ? parityGroupCounts(layout, *stripes) : stripeSizes(layout, *stripes);
        if (!choices->HasChildren())
            continue;

        Capability& level = levels->addInstance(layout.level, {.isCurrent = isCurrentLevel(layout)});
        level.AddCapability(choices);
        addLevelOptions(level, layout);
    }
    levels->defaultToLastInstance();
    return levels;
}

bool LayoutOffer::offersAnyLevel() const
{
    const auto supportedLevels = supportedRaidLevels(m_controller);
    if (!supportedLevels)
        return false;

    return std::ranges::any_of(supportedLevels->Children(), [this](const CapabilityPtr& supported) {
        const RaidLayout layout{supported->value(), static_cast<std::uint16_t>(m_array.GetDataDriveMap().count())};
        const CapabilityPtr stripes = supported->findClass(ATTR_NAME_STRIPE_SIZE);
        if (!stripes || isRuledOutBySpares(layout.level))
            return false;
        return layout.hasParityGroups() ? offersAnyGrouping(layout, *stripes) : offersAnyStripeSize(layout, *stripes);
    });
}

/// A roaming spare takes a failed drive's place for good, and RAID 0 would have nothing to rebuild onto it.
bool LayoutOffer::isRuledOutBySpares(std::string_view level) const
{
    return level == ATTR_VALUE_RAID_0 && m_controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) &&
           m_array.GetSpareRebuildMode() == Schema::SpareRebuildMode::Roaming && !rebuildsPredictively(m_controller);
}

CapabilityPtr LayoutOffer::parityGroupCounts(RaidLayout layout, const Capability& supportedStripes) const
{
    const auto counts = std::make_shared<CapabilityClass>(ATTR_NAME_PARITY_GROUP_COUNT);
    for (unsigned groups = Schema::RaidLevel::kFewestParityGroups;
         groups < layout.driveCount && groups <= kMostParityGroups; ++groups) {
        layout.parityGroups = groups;
        const Core::InstanceMarks marks{.isDefault = !counts->HasChildren(), .isCurrent = isCurrentGrouping(layout)};
        if (const CapabilityPtr stripes = stripeSizes(layout, supportedStripes); stripes->HasChildren())
            counts->addInstance(std::to_string(groups), marks).AddCapability(stripes);
    }
    return counts;
}

CapabilityPtr LayoutOffer::stripeSizes(const RaidLayout& layout, const Capability& supportedStripes) const
{
    const auto stripes = std::make_shared<CapabilityClass>(ATTR_NAME_STRIPE_SIZE);
    if (!layout.isValid())
        return stripes;

    for (const CapabilityPtr& supported : supportedStripes.Children())
        offerStripeSize(*stripes, layout, *supported);
    stripes->defaultToLastInstance();
    return stripes;
}

bool LayoutOffer::offersAnyGrouping(RaidLayout layout, const Capability& supportedStripes) const
{
    for (unsigned groups = Schema::RaidLevel::kFewestParityGroups;
         groups < layout.driveCount && groups <= kMostParityGroups; ++groups) {
        layout.parityGroups = groups;
        if (offersAnyStripeSize(layout, supportedStripes))
            return true;
    }
    return false;
}

bool LayoutOffer::offersAnyStripeSize(const RaidLayout& layout, const Capability& supportedStripes) const
{
    return layout.isValid() && std::ranges::any_of(supportedStripes.Children(), [&](const CapabilityPtr& supported) {
               return offersStripeSize(layout, *supported);
           });
}

bool LayoutOffer::offersStripeSize(const RaidLayout& layout, const Capability& supported) const
{
    CapabilityClass stripes(ATTR_NAME_STRIPE_SIZE);
    offerStripeSize(stripes, layout, supported);
    return stripes.HasChildren();
}

void LayoutOffer::addParityLayoutChoices(Capability& level, std::string_view currentDistribution,
                                         std::string_view currentShift)
{
    if (!Schema::capabilityMask().m_EnableExperimental)
        return;

    level.addChoices(ATTR_NAME_PARITY_DISTRIBUTION,
                     {ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC,
                      ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC},
                     ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, currentDistribution);
    level.addChoices(
        ATTR_NAME_PARITY_SHIFT,
        {ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE, ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES, ATTR_VALUE_PARITY_SHIFT_NEVER},
        ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES, currentShift);
}

} // namespace Operations
