#include "operations/config/logical_drive/creation/capabilities.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/creation/request.h"
#include "operations/config/logical_drive/layout_offer.h"
#include "operations/config/logical_drive/set_name.h"
#include "operations/config/logical_drive/sizing.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::Capability;
using Core::CapabilityPtr;
using Core::InstanceType;

namespace {

/// The layouts for which the free space of the array is enough.
class CreationOffer final : public LayoutOffer {
public:
    using LayoutOffer::LayoutOffer;

private:
    void offerStripeSize(Capability& stripes, const RaidLayout& layout, const Capability& supported) const override;
    void addLevelOptions(Capability& level, const RaidLayout& layout) const override;

    CapabilityPtr sectorCounts(const RaidLayout& layout) const;
    void addSizes(Capability& sectors, std::uint8_t sectorsPerTrack, std::uint64_t largest) const;
};

void CreationOffer::offerStripeSize(Capability& stripes, const RaidLayout& layout, const Capability& supported) const
{
    // Only parity binds a new logical drive to the safe full stripe.
    if (layout.hasParity() &&
        !layout.isStripeSafe(m_controller, supported.GetNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE)))
        return;
    if (const CapabilityPtr sectors = sectorCounts(layout); sectors->HasChildren())
        stripes.addInstance(supported.value(), {.isDefault = supported.isDefault()}).AddCapability(sectors);
}

/// The room is reckoned with the largest stripe, so that it is the same under every stripe size.
CapabilityPtr CreationOffer::sectorCounts(const RaidLayout& layout) const
{
    const auto counts = std::make_shared<CapabilityClass>(ATTR_NAME_SECTORS);
    const std::uint16_t largestStripe = Schema::LogicalDrive::GetMaxParityStripeSize(m_controller);
    for (const std::uint8_t sectors : {kLargeSectorsPerTrack, kDefaultSectorsPerTrack}) {
        const std::uint64_t largest = maxLogicalDriveBlocks(m_array, &m_controller, layout, {largestStripe, sectors});
        if (largest >= minLogicalDriveBlocks(sectors))
            addSizes(counts->addInstance(std::to_string(sectors)), sectors, largest);
    }
    counts->defaultToLastInstance();
    return counts;
}

void CreationOffer::addSizes(Capability& sectors, std::uint8_t sectorsPerTrack, std::uint64_t largest) const
{
    sectors.addRange(ATTR_NAME_USEABLE_BLOCKS, InstanceType::Block, minLogicalDriveBlocks(sectorsPerTrack), largest)
        .addInstance(std::to_string(largest), Core::kDefault);
    if (Schema::capabilityMask().m_EnablePLIMMasking)
        return;

    const std::uint64_t numbers = m_controller.GetNumber(ATTR_NAME_MAX_LOGICAL_VOLUMES);
    const std::uint64_t freeNumbers =
        numbers - std::min<std::uint64_t>(numbers, Schema::shownLogicalDrives(m_controller).value_or(0));
    const std::uint64_t mostVolumes = std::min(smallestVolumesThatFit(m_array, largest, sectorsPerTrack), freeNumbers);
    sectors.addRange(ATTR_NAME_VOLUMES_TO_CREATE, InstanceType::Block, 1, mostVolumes).addInstance("1", Core::kDefault);
    sectors.addChoices(ATTR_NAME_USEABLE_BLOCKS_MODIFIER,
                       {ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_TOTAL, ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME},
                       ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_TOTAL);
}

void CreationOffer::addLevelOptions(Capability& level, const RaidLayout& layout) const
{
    if (!layout.takesRapidParityInitialization())
        return;

    if (isRapidParityInitializationSupported(m_array, m_controller)) {
        level.addChoices(
            ATTR_NAME_PARITY_INITIALIZATION_METHOD,
            {ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT, ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID},
            ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT);
    }
    addParityLayoutChoices(level);
}

void addLogin(Capability& plaintext, const Core::Device& controller)
{
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET)) {
        plaintext.addChoices(ATTR_NAME_ENCRYPTION_MYROLE,
                             {ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO, ATTR_VALUE_ENCRYPTION_MYROLE_USER},
                             ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO);
    }
    addPassword(plaintext, ATTR_NAME_ENCRYPTION_PASSWORD);
}

void addPlaintextChoice(Capability& root, Schema::ArrayController& controller)
{
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE) || !allowsPlaintextVolumes(controller))
        return;

    Encryption encryption(controller);
    const bool isLoggedIn = encryption.isLoggedIn() && encryption.isLoginValid();
    if (isLoggedIn && !encryption.hasCapability(RoleCapability::Rekey))
        return;

    Capability& choice = root.addClass(ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME);
    Capability& plaintext = choice.addInstance(ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE);
    choice.addInstance(ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_FALSE, Core::kDefault);
    if (!isLoggedIn)
        addLogin(plaintext, controller);
}

bool isCacheUsable(const Core::Device& controller)
{
    const bool hasWorkingBoard =
        controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT) &&
        !controller.IsAttributeTrue(ATTR_NAME_CACHE_DISABLED) &&
        !controller.HasAttributeValue(ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED);
    return hasWorkingBoard || needsNoCacheBoard(controller);
}

void addVolumeOptions(Capability& root, const Schema::Array& array, const Core::Device& controller)
{
    if (isOverProvisioningApplicable(array, controller)) {
        Capability& choice = root.addClass(ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED);
        choice.addInstance(ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE);
        choice.addInstance(ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE, Core::kDefaultAndCurrent);
    }
    if (isCacheUsable(controller) && !isArrayAcceleratedIoPath(array)) {
        root.addChoices(ATTR_NAME_ARRAY_ACCELERATOR,
                        {ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
                        ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    }
    addLogicalDriveNameClass(root, "");
}

void addVisibilityChoices(Capability& root)
{
    if (Schema::capabilityMask().m_EnablePLIMMasking)
        return;
    root.addChoices(ATTR_NAME_AUTO_REENUMERATE, {kReenumerateYes, kReenumerateNo}, kReenumerateNo);
    root.addChoices(ATTR_NAME_VOLUME_VISIBLE, {ATTR_VALUE_VOLUME_VISIBLE_TRUE, ATTR_VALUE_VOLUME_VISIBLE_FALSE},
                    ATTR_VALUE_VOLUME_VISIBLE_TRUE);
}

} // namespace

void describeCreationArguments(Schema::Array& array, Capability& root)
{
    if (const auto controller = Core::ancestor<Schema::ArrayController>(array))
        describeCreationArguments(array, *controller, root);
    else
        addVisibilityChoices(root);
}

void describeCreationArguments(Schema::Array& array, Schema::ArrayController& controller, Capability& root)
{
    addVisibilityChoices(root);
    const CapabilityPtr levels = CreationOffer(array, controller).raidLevels();
    if (!levels->HasChildren())
        return;

    addPlaintextChoice(root, controller);
    root.AddCapability(levels);
    addVolumeOptions(root, array, controller);
}

} // namespace Operations
