#include "operations/config/logical_drive/raid_layout.h"

#include "commands/payloads/logical_drive_config.h"
#include "core/controller_memo.h"
#include "core/device_operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/array/logical_drive_codes.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::FaultTolerance;

namespace {

struct LevelCode {
    std::string_view level;
    FaultTolerance faultTolerance;
    bool statesRedundantDrives = false;
};

constexpr LevelCode kLevelCodes[] = {
    {ATTR_VALUE_RAID_0, FaultTolerance::None},
    {ATTR_VALUE_RAID_1, FaultTolerance::Mirror},
    {ATTR_VALUE_RAID_10, FaultTolerance::Mirror},
    {ATTR_VALUE_RAID_1ADM, FaultTolerance::TripleMirror, true},
    {ATTR_VALUE_RAID_10ADM, FaultTolerance::TripleMirror, true},
    {ATTR_VALUE_RAID_4, FaultTolerance::DedicatedParity},
    {ATTR_VALUE_RAID_5, FaultTolerance::Parity},
    {ATTR_VALUE_RAID_50, FaultTolerance::Parity, true},
    {ATTR_VALUE_RAID_51, FaultTolerance::MirroredParity},
    {ATTR_VALUE_RAID_6, FaultTolerance::DualParity, true},
    {ATTR_VALUE_RAID_60, FaultTolerance::DualParity, true},
    {ATTR_VALUE_RAID_61, FaultTolerance::MirroredParity},
};

const LevelCode* findLevel(std::string_view level)
{
    const auto* found = std::ranges::find(kLevelCodes, level, &LevelCode::level);
    return found != std::end(kLevelCodes) ? found : nullptr;
}

/// Into how many sets the drives fall, each with a parity of its own.
unsigned paritySets(const RaidLayout& layout)
{
    if (layout.level == ATTR_VALUE_RAID_51 || layout.level == ATTR_VALUE_RAID_61)
        return 2;
    return layout.hasParityGroups() ? std::max<unsigned>(layout.parityGroups, 1) : 1;
}

} // namespace

bool RaidLayout::hasParity() const
{
    const LevelCode* code = findLevel(level);
    return code && code->faultTolerance != FaultTolerance::None && code->faultTolerance != FaultTolerance::Mirror &&
           code->faultTolerance != FaultTolerance::TripleMirror;
}

bool RaidLayout::hasParityGroups() const
{
    return level == ATTR_VALUE_RAID_50 || level == ATTR_VALUE_RAID_60;
}

std::uint16_t RaidLayout::dataDriveCount() const
{
    std::uint16_t count = 0;
    return Schema::LogicalDrive::GetDataDriveCount(level, driveCount, parityGroups, count) ? count : 0;
}

bool RaidLayout::isStripeSafe(const Core::Device& controller, std::uint16_t stripeSize, std::uint64_t memory) const
{
    if (!hasParity() || !controller.HasAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE))
        return true;

    const std::uint64_t fullStripe = std::uint64_t{driveCount} * stripeSize / paritySets(*this);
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
    const LevelCode* code = findLevel(layout.level);
    if (!code)
        return;

    config.wFaultToleranceMode = static_cast<std::uint16_t>(code->faultTolerance);
    config.bDataDistributionMode =
        layout.hasParityGroups() ? Schema::kParityGroupDistribution : Schema::kSingleGroupDistribution;
    if (layout.hasParityGroups())
        config.bNumberOfParityGroups = layout.parityGroups;
    if (code->statesRedundantDrives)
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
