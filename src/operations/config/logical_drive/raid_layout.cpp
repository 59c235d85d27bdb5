#include "operations/config/logical_drive/raid_layout.h"

#include "commands/payloads/logical_drive_config.h"
#include "core/controller_memo.h"
#include "core/device_operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/array/logical_drive_codes.h"
#include "schema/array/raid_level.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// Into how many sets the drives fall, each with a parity of its own.
unsigned paritySets(const RaidLayout& layout, const Schema::RaidLevel& shape)
{
    if (shape.hasParityGroups)
        return std::max<unsigned>(layout.parityGroups, 1);
    return shape.hasParity() ? shape.copies : 1;
}

} // namespace

bool RaidLayout::hasParity() const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(level);
    return shape && shape->hasParity();
}

bool RaidLayout::takesRapidParityInitialization() const
{
    return hasParity() && level != ATTR_VALUE_RAID_4;
}

bool RaidLayout::hasParityGroups() const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(level);
    return shape && shape->hasParityGroups;
}

bool RaidLayout::isStripeOrTwoWayMirror() const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(level);
    return shape && shape->isStripeOrTwoWayMirror();
}

std::uint16_t RaidLayout::dataDriveCount() const
{
    std::uint16_t count = 0;
    return Schema::LogicalDrive::GetDataDriveCount(level, driveCount, parityGroups, count) ? count : 0;
}

bool RaidLayout::isStripeSafe(const Core::Device& controller, std::uint16_t stripeSize, std::uint64_t memory) const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(level);
    if (!shape || !controller.HasAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE))
        return true;

    const std::uint64_t fullStripe = std::uint64_t{driveCount} * stripeSize / paritySets(*this, *shape);
    return fullStripe <= std::min(memory, controller.GetNumber(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE));
}

std::uint8_t parityDistributionCode(std::string_view distribution)
{
    return Core::codeFor(Schema::kParityDistributions, distribution).value_or(Schema::kLeftAsymmetric);
}

std::uint8_t parityShiftCode(std::string_view shift)
{
    return Core::codeFor(Schema::kParityShifts, shift).value_or(Schema::kEverySixteenStripes);
}

void applyRaidLevel(LOGICAL_DRIVE_CONFIG& config, const RaidLayout& layout)
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(layout.level);
    if (!shape || !shape->faultTolerance)
        return;

    config.wFaultToleranceMode = static_cast<std::uint16_t>(*shape->faultTolerance);
    config.bDataDistributionMode =
        shape->hasParityGroups ? Schema::kParityGroupDistribution : Schema::kSingleGroupDistribution;
    if (shape->hasParityGroups)
        config.bNumberOfParityGroups = layout.parityGroups;
    if (shape->statesRedundantDrives)
        config.wDrivesConsumedForFaultTolerance = layout.driveCount - layout.dataDriveCount();
}

std::shared_ptr<const Core::Capability> supportedRaidLevels(Core::Device& controller)
{
    const Core::OperationPtr information = controller.GetOperation(OPERATION_READ_ARRAY_CONTROLLER_INFO);
    if (!information)
        return nullptr;

    // Every array and logical drive of the controller asks, after each reenumeration. The levels follow from the
    // controller's attributes and its identify flags, which are only ever taken in along with attributes.
    static Core::ControllerMemo<Core::CapabilityPtr> memo;
    return *memo.of(controller.GetOwner(), [&](const Core::DevicePtr&) {
        return information->capability(controller)->findClass(ATTR_NAME_RAID);
    });
}

} // namespace Operations
