#include "operations/config/mirror/mirror_array.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/mirror/checks.h"
#include "operations/config/mirror/temporary_remirror.h"
#include "operations/registry/filters.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kTooFewDrives = ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE;

/// A logical drive can absorb a hidden one as its mirror. The capability masks have no say in this.
class FilterReMirrorFromOfflineLDSupported final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override
    {
        const auto controller = Core::ancestor<Schema::ArrayController>(device);
        return Core::available().require(controller && controller->IsSplitMirrorSupported(),
                                         ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED);
    }
};

Core::FilterReturn canExpandExisting(Schema::Array& array)
{
    return Core::available()
        .require(FilterTransformationCapable(), array)
        .require(FilterArrayTransformationCapable(), array)
        .require(FilterCacheStatus(), array);
}

/// The temporary logical drive needs a free number.
Core::FilterReturn canTempRemirror(Schema::Array& array)
{
    return Core::available()
        .require(FilterReMirrorFromOfflineLDSupported(), array)
        .require(findLogicalDrives(findControllerOrHBA(array)).size() < array.getMaxLogicalDrives(),
                 ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED);
}

PhysicalDrives eligibleDrives(const Schema::Array& array)
{
    const auto controller = findControllerOrHBA(array);
    PhysicalDrives drives = controller ? collectUnassignedDrives(*controller) : PhysicalDrives();
    std::erase_if(drives, [&](const auto& drive) {
        return drive->GetValueFor(ATTR_NAME_INTERFACE) != array.GetValueFor(ATTR_NAME_INTERFACE) ||
               drive->GetNumber(ATTR_NAME_TOTAL_BLOCKS) < array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
    });
    return drives;
}

} // namespace

Core::OperationReturn mirrorByExpansion(Schema::Array& array, const DriveSelection& joining)
{
    const char* level = joining.count() == 1 ? ATTR_VALUE_RAID_1 : ATTR_VALUE_RAID_10;
    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->addDrives(joining.map(), /*addParityGroups=*/false, joining.alignmentWith(array));
    for (const VirtualLogicalDrive& drive : plan->logicalDrives())
        plan->migrateLogicalDrive(drive.number(), level, /*parityGroupCount=*/0, drive.current().stripeSize);
    return plan->commit();
}

Core::FilterReturn WriteMirrorArray::availability(Schema::Array& array) const
{
    Core::FilterReturn result;
    result.require(FilterIsDataLogicalDevice(), array)
        .require(FilterIsNotCaching(), array)
        .require(FilterControllerStatus(), array)
        .require(checkIsSaved(array))
        .require(checkArrayStatus(array));
    for (const auto& drive : findLogicalDrives(array)) {
        result.require(checkStatusOk(*drive))
            .require(drive->HasAttributeValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_0),
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0);
    }
    if (!result)
        return result;

    // When neither way is open, the reason is that against the transformation.
    if (!canTempRemirror(array))
        result = canExpandExisting(array);
    return result.require(eligibleDrives(array).size() >= array.GetDataDriveMap().count(), kTooFewDrives);
}

void WriteMirrorArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const PhysicalDrives drives = eligibleDrives(array);
    const std::size_t needed = array.GetDataDriveMap().count();
    if (drives.size() < needed) {
        root.SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, kTooFewDrives);
        return;
    }

    Core::Capability& ways = root.addClass(ATTR_NAME_MIRROR_TYPE);
    if (canExpandExisting(array))
        ways.addInstance(ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING, Core::kDefault);
    if (canTempRemirror(array))
        ways.addInstance(ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR, {.isDefault = !ways.HasChildren()});
    addDriveClass(root, drives).setCountLimits(needed, needed);
}

Core::OperationReturn WriteMirrorArray::visit(Schema::Array& array)
{
    if (auto given = requireArguments({ATTR_NAME_MIRROR_TYPE, ATTR_NAME_UNIQUE_ID}); !given)
        return given;
    DriveSelection joining(array);
    if (!joining.read(*this) || joining.count() != array.GetDataDriveMap().count())
        return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
    if (auto fit = joining.checkCanJoin(JoiningRules::of(array, RequiredSize::WholeDrive)); !fit)
        return fit;

    if (isArgument(ATTR_NAME_MIRROR_TYPE, ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING))
        return mirrorByExpansion(array, joining);
    return remirrorThroughTemporaryDrives(array, joining.map());
}

} // namespace Operations
