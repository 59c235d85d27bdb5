#include "operations/config/logical_drive/transformation/migrate.h"

#include "common/multiples.h"
#include "core/device_queries.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/logical_drive/layout_offer.h"
#include "operations/config/logical_drive/transformation/condition.h"
#include "operations/registry/filters.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

/// The layouts that have room on the array, and that the controller can get to from the present one.
class MigrationOffer final : public LayoutOffer {
public:
    MigrationOffer(const LogicalDrive& drive, const Schema::Array& array, Schema::ArrayController& controller)
        : LayoutOffer(array, controller), m_present(VirtualLogicalDrive(drive).current()),
          m_room(drive.GetNumber(ATTR_NAME_TOTAL_BLOCKS) + array.GetNumber(ATTR_NAME_FREE_BLOCKS))
    {
        m_present.driveMap |= array.GetDataDriveMap();
    }

private:
    void offerStripeSize(Core::Capability& stripes, const RaidLayout& layout,
                         const Core::Capability& supported) const override
    {
        const auto stripeSize = supported.GetNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE);
        const bool isCurrent = layout.level == m_present.raidLevel && stripeSize == m_present.stripeSize;
        if (offersStripeSize(layout, supported))
            stripes.addInstance(supported.value(), {.isDefault = supported.isDefault(), .isCurrent = isCurrent});
    }

    bool offersStripeSize(const RaidLayout& layout, const Core::Capability& supported) const override
    {
        return hasRoomFor(layout) &&
               fitsTransformationMemory(layout, supported.GetNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE));
    }

    void addLevelOptions(Core::Capability& level, const RaidLayout& layout) const override
    {
        if (!layout.isStripeOrTwoWayMirror())
            addParityLayoutChoices(level, m_present.parityDistribution, m_present.parityShift);
    }

    bool isCurrentLevel(const RaidLayout& layout) const override { return layout.level == m_present.raidLevel; }

    bool isCurrentGrouping(const RaidLayout& layout) const override
    {
        return isCurrentLevel(layout) && layout.parityGroups == m_present.parityGroupCount;
    }

    bool hasRoomFor(const RaidLayout& layout) const
    {
        return m_room != 0 && layout.driveCount * (m_present.useableBlocks / layout.dataDriveCount()) <= m_room;
    }

    /// The controller must hold a piece that is whole stripes in both layouts. Moving data into any layout but a
    /// plain stripe or a two-way mirror also keeps to the safe full stripe.
    bool fitsTransformationMemory(const RaidLayout& layout, std::uint16_t stripeSize) const
    {
        const std::uint64_t memory = m_controller.GetNumber(ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
        return leastCommonMultiple(std::uint64_t{m_present.stripeSize} * m_present.dataDriveCount(),
                                   std::uint64_t{stripeSize} * layout.dataDriveCount()) <= memory &&
               (layout.isStripeOrTwoWayMirror() || layout.isStripeSafe(m_controller, stripeSize, memory));
    }

    LogicalDriveLayout m_present;
    std::uint64_t m_room;
};

/// Null when there is no layout to offer.
Core::CapabilityPtr offeredLevels(const LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    const Core::CapabilityPtr levels = controller ? MigrationOffer(drive, *array, *controller).raidLevels() : nullptr;
    return levels && levels->HasChildren() ? levels : nullptr;
}

bool offersAnyLevel(const LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    return controller && MigrationOffer(drive, *array, *controller).offersAnyLevel();
}

} // namespace

Core::FilterReturn WriteMigrateLogicalDrive::availability(LogicalDrive& drive) const
{
    Core::FilterReturn result = checkCanTransform(drive);
    if (!result)
        return result;

    Schema::Array& array = *Core::ancestor<Schema::Array>(drive);
    result
        .require(static_cast<bool>(FilterArrayTransformationCapable().Apply(array)),
                 ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                 "The array has a logical volume with a stripe size too large to transform")
        .require(checkArrayCondition(array, drive));
    return result.refuseIf(result && !offersAnyLevel(drive),
                           ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE);
}

void WriteMigrateLogicalDrive::describeArguments(LogicalDrive& drive, Core::Capability& root)
{
    if (const Core::CapabilityPtr levels = offeredLevels(drive))
        root.AddCapability(levels);
}

Core::OperationReturn WriteMigrateLogicalDrive::visit(LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    if (!array)
        return Core::failure();

    const RaidLayout layout{getArgumentValue(ATTR_NAME_RAID),
                            static_cast<std::uint16_t>(array->GetDataDriveMap().count()),
                            getArgumentNumber<std::uint8_t>(ATTR_NAME_PARITY_GROUP_COUNT)};
    const auto stripeSize = getArgumentNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE);
    if (!layout.isValid())
        return Core::invalidArgument(layout.hasParityGroups() ? ATTR_NAME_PARITY_GROUP_COUNT : ATTR_NAME_RAID);
    if (stripeSize == 0)
        return Core::invalidArgument(ATTR_NAME_STRIPE_SIZE);

    const auto paritySetting = [&](const char* name) {
        if (layout.isStripeOrTwoWayMirror())
            return std::string();
        return hasArgument(name) ? getArgumentValue(name) : drive.GetValueFor(name);
    };
    const auto plan = VirtualArrayFactory::getVirtualArray(*array);
    plan->migrateLogicalDrive(drive.GetDriveNumber(), layout.level, layout.parityGroups, stripeSize,
                              paritySetting(ATTR_NAME_PARITY_SHIFT), paritySetting(ATTR_NAME_PARITY_DISTRIBUTION));
    return plan->commit();
}

} // namespace Operations
