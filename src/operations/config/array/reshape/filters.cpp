#include "operations/config/array/reshape/filters.h"

#include "interface/vocabulary.h"
#include "operations/config/array/drive_selection.h"
#include "operations/config/array/reshape/limits.h"
#include "operations/registry/filters.h"
#include "schema/array/array.h"
#include "schema/drive/physical_drive.h"

#include <map>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kNoDrives = ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE;

bool hasEnoughOfOneInterface(const PhysicalDrives& drives, std::size_t needed)
{
    std::map<std::string, std::size_t> counts;
    return needed == 0 || std::ranges::any_of(drives, [&](const auto& drive) {
               return ++counts[drive->GetValueFor(ATTR_NAME_INTERFACE)] == needed;
           });
}

const char* whyNoGrowth(const ExpandLimits& limits)
{
    const auto lacksOneStep = [](const Growth& growth) { return growth.driveStep > growth.maxDrivesToAdd; };
    if (limits.singly.cacheTooSmall || limits.byParityGroups.cacheTooSmall)
        return ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED;
    if (lacksOneStep(limits.singly) || lacksOneStep(limits.byParityGroups))
        return ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS;
    return kNoDrives;
}

} // namespace

Core::FilterReturn ArrayFilter::Apply(Core::Device& device) const
{
    const auto array = Core::ancestor<Schema::Array>(device);
    return findController(array) ? judge(*array) : notApplicable();
}

Core::FilterReturn ACERequirementFilter::judge(Schema::Array& array) const
{
    return Core::available().require(findController(array)->IsAttributeTrue(ATTR_NAME_ACE_SUPPORTED),
                                     ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED);
}

Core::FilterReturn AllowExpandArrayFilter::judge(Schema::Array& array) const
{
    const ExpandLimits limits = computeExpandLimits(array);
    return Core::available()
        .refuseIf(array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(array.GetDataDriveMap().count() < maxDrivesPerArray(array),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES)
        .require(limits.singly.isPossible || limits.byParityGroups.isPossible, whyNoGrowth(limits));
}

Core::FilterReturn AllowShrinkArrayFilter::judge(Schema::Array& array) const
{
    const ShrinkLimits limits = computeShrinkLimits(array);
    return Core::available()
        .require(ACERequirementFilter(), array)
        .refuseIf(array.IsAttributeTrue(ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES)
        .require(limits.singly.isPossible || limits.byParityGroups.isPossible,
                 ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED);
}

Core::FilterReturn AllowMoveArrayFilter::judge(Schema::Array& array) const
{
    const auto candidates = collectUnassignedCandidateDrives(array, RequiredSize::UsedExtent, DriveInterface::Same);
    return Core::available().require(ACERequirementFilter(), array).refuseIf(candidates.empty(), kNoDrives);
}

Core::FilterReturn AllowReplaceArrayFilter::judge(Schema::Array& array) const
{
    const auto candidates = collectUnassignedCandidateDrives(array, RequiredSize::UsedExtent, DriveInterface::Other);
    return Core::available()
        .require(hasEnoughOfOneInterface(candidates, array.GetDataDriveMap().count()), kNoDrives)
        .require(ACERequirementFilter(), array);
}

Core::FilterReturn AllowMirrorArrayFilter::judge(Schema::Array& array) const
{
    Core::FilterReturn result;
    for (const auto& drive : findLogicalDrives(array)) {
        result
            .require(drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK)
            .require(drive->HasAttributeValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_0),
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0);
    }
    const auto candidates = collectUnassignedCandidateDrives(array, RequiredSize::WholeDrive, DriveInterface::Same);
    return result.require(candidates.size() >= array.GetDataDriveMap().count(), kNoDrives);
}

Core::FilterReturn WriteManageDataDrivesFilter::judge(Schema::Array& array) const
{
    return checkReshaping(array, [&array] {
        const bool hasOtherWay = AllowExpandArrayFilter().Apply(array) || AllowMoveArrayFilter().Apply(array) ||
                                 AllowShrinkArrayFilter().Apply(array) || AllowReplaceArrayFilter().Apply(array);
        return hasOtherWay ? Core::available() : AllowMirrorArrayFilter().Apply(array);
    });
}

Core::FilterReturn checkTransformable(Schema::Array& array, std::string_view reasonIfEmpty)
{
    return Core::available()
        .require(FilterIsDataLogicalDevice(), array)
        .require(FilterIsNotCaching(), array)
        .require(array.GetLogicalDriveMap().any(), reasonIfEmpty)
        .require(FilterControllerStatus(), array)
        .require(FilterTransformationCapable(), array)
        .require(FilterArrayTransformationCapable(), array)
        .require(FilterCacheStatus(), array);
}

Core::FilterReturn checkReshaping(Schema::Array& array, const std::function<Core::FilterReturn()>& ownTest,
                                  AcrossCutShortGap acrossGap)
{
    // A change of the drives lays every logical drive out again from the start, so that it closes such a gap; the
    // order of its writes keeps each logical drive off the blocks that another one still holds.
    const bool isCutShortGap =
        acrossGap == AcrossCutShortGap::Yes && !array.HasOneDriveSet() &&
        array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS);
    Core::FilterReturn result = checkTransformable(array, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED);
    result
        .require(isCutShortGap ||
                     array.HasAnyAttributeValue(ATTR_NAME_STATUS,
                                                {ATTR_VALUE_STATUS_OK, ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL}),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(FilterArrayLDStatus(), array)
        .require(FilterArrayLDTransformStatus(), array);
    if (result)
        result = ownTest();
    return result.require(FilterEncryptionCheckControllerLockout(), array);
}

} // namespace Operations
