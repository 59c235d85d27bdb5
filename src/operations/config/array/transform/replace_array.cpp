#include "operations/config/array/transform/replace_array.h"

#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "operations/config/array/transform/relocation.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/sizing.h"
#include "operations/registry/filters.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kNoTarget = ATTR_VALUE_UNAVAILABLE_REASON_VALID_REPLACEMENT_ARRAY_NOT_AVAILABLE;

// Arrays that exist

/// On all drives together.
std::uint64_t requiredBlocks(Schema::Array& source, const Schema::Array& target)
{
    const std::uint64_t alignment = target.GetNumber(ATTR_NAME_ALIGNMENT_SIZE);
    if (alignment / blockSizeOf(target) > 1)
        return source.GetDataDriveMap().count() * VirtualArray(source).requiredBlocksPerDrive(alignment);

    std::uint64_t blocks = 0;
    for (const auto& drive : findLogicalDrives(source))
        blocks += drive->GetNumber(ATTR_NAME_TOTAL_BLOCKS);
    return blocks;
}

/// A spare that stays in the array is of use to RAID 0 only before a drive has failed.
bool suitsSpareMode(const Schema::Array& source, const Schema::Array& target)
{
    return !target.HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING) ||
           !Core::descendant<Schema::LogicalDrive>(source, {{ATTR_NAME_RAID, ATTR_VALUE_RAID_0}}) ||
           rebuildsPredictively(*findControllerOrHBA(source));
}

bool canReplace(Schema::Array& source, const Schema::Array& target)
{
    const std::size_t count = source.GetDataDriveMap().count();
    return &target != &source && !target.GetLogicalDriveMap().any() && target.GetDataDriveMap().count() == count &&
           target.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) && suitsSpareMode(source, target) &&
           requiredBlocks(source, target) <= count * netBlocksPerDrive(target);
}

Core::Devices<Schema::Array> replacementArrays(Schema::Array& source)
{
    auto arrays = Core::descendants<Schema::Array>(findControllerOrHBA(source));
    std::erase_if(arrays, [&](const auto& target) { return !canReplace(source, *target); });
    return arrays;
}

// New arrays

struct DriveKind {
    const char* group;
    const char* interface;
    const char* recording = nullptr; ///< Null for any.

    bool includes(const Core::Device& drive) const
    {
        return drive.HasAttributeValue(ATTR_NAME_INTERFACE, interface) &&
               (!recording || drive.HasAttributeValue(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recording));
    }
};

constexpr const char* kConventional = ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE;
constexpr const char* kDriveManaged = ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM;

constexpr DriveKind kDriveKinds[] = {
    {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SAS_SSD},
    {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS, kConventional},
    {ATTR_VALUE_INTERFACE_SAS_SMR_DM, ATTR_VALUE_INTERFACE_SAS, kDriveManaged},
    {ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_SATA_SSD},
    {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA, kConventional},
    {ATTR_VALUE_INTERFACE_SATA_SMR_DM, ATTR_VALUE_INTERFACE_SATA, kDriveManaged},
};

/// A controller that is full has room all the same, as the new array takes the place of the old.
bool allowsNewArray(Core::Device& controller, std::size_t maxLogicalDrives)
{
    const Core::FilterReturn creation = FilterCreateArray().Apply(controller);
    if (creation.GetUnavailableReason() != ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED)
        return creation.IsAvailable();
    return findLogicalDrives(controller).size() <= maxLogicalDrives &&
           findArrays(controller).size() <= maxLogicalDrives;
}

ReplacementGroups replacementGroups(const Schema::Array& source)
{
    const auto controller = findControllerOrHBA(source);
    if (!controller || !allowsNewArray(*controller, source.getMaxLogicalDrives()))
        return {};

    const std::uint64_t required = minimumDriveBlocks(source, RequiredSize::UsedExtent);
    PhysicalDrives eligible = collectUnassignedDrives(*controller);
    std::erase_if(eligible, [required](const auto& drive) {
        const std::string status = drive->GetValueFor(ATTR_NAME_STATUS);
        return status.empty() || status == ATTR_VALUE_STATUS_SIZE_NOT_VALID || netBlocks(*drive) < required;
    });

    ReplacementGroups groups;
    for (const DriveKind& kind : kDriveKinds) {
        PhysicalDrives drives = eligible;
        std::erase_if(drives, [&kind](const auto& drive) { return !kind.includes(*drive); });
        if (drives.size() >= source.GetDataDriveMap().count())
            groups.push_back({kind.group, std::move(drives)});
    }
    return groups;
}

} // namespace

Core::FilterReturn WriteReplaceArray::availability(Schema::Array& array) const
{
    Core::FilterReturn result = checkTransformable(array, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
    result
        .require(array.HasAnyAttributeValue(ATTR_NAME_STATUS,
                                            {ATTR_VALUE_STATUS_OK, ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL}),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(ACERequirementFilter(), array)
        .require(FilterArrayLDStatus(), array)
        .require(FilterArrayLDTransformStatus(), array);
    if (result && replacementArrays(array).empty() && replacementGroups(array).empty())
        return Core::unavailable(kNoTarget);
    return result;
}

void WriteReplaceArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const auto arrays = replacementArrays(array);
    const ReplacementGroups groups = replacementGroups(array);
    if (arrays.empty() && groups.empty()) {
        root.SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, kNoTarget);
        return;
    }

    Core::Capability& types = root.addClass(ATTR_NAME_REPLACE_TYPE);
    if (!arrays.empty()) {
        Core::Capability& targets = types.addInstance(ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY, Core::kDefault)
                                        .addClass(ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device});
        for (const auto& target : arrays)
            targets.addInstance(target->GetValueFor(ATTR_NAME_UNIQUE_ID), {.isDefault = target == arrays.front()});
    }
    if (!groups.empty()) {
        describeReplacementGroups(types.addInstance(ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY, {.isDefault = arrays.empty()}),
                                  array, groups);
    }
}

Core::OperationReturn WriteReplaceArray::visit(Schema::Array& array)
{
    if (auto given = requireArguments({ATTR_NAME_REPLACE_TYPE, ATTR_NAME_UNIQUE_ID}); !given)
        return given;
    return isArgument(ATTR_NAME_REPLACE_TYPE, ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY) ? replaceByNewArray(array)
                                                                                 : replaceByExistingArray(array);
}

Core::OperationReturn WriteReplaceArray::replaceByNewArray(Schema::Array& array) const
{
    DriveSelection drives(array);
    if (auto named = drives.read(*this); !named)
        return named;
    if (auto fit = drives.checkCanJoin(rulesForNewArray(array, drives)); !fit)
        return fit;
    if (drives.count() != array.GetDataDriveMap().count())
        return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
    return relocateToNewArray(array, drives);
}

Core::OperationReturn WriteReplaceArray::replaceByExistingArray(Schema::Array& array) const
{
    for (const auto& target : replacementArrays(array)) {
        if (isArgument(ATTR_NAME_UNIQUE_ID, target->GetValueFor(ATTR_NAME_UNIQUE_ID)))
            return relocate(array, *target);
    }
    return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
}

} // namespace Operations
