#include "operations/config/array/transform/offers.h"

#include "core/capability.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_selection.h"
#include "operations/config/array/reshape/filters.h"
#include "operations/config/array/reshape/limits.h"
#include "operations/config/array/transform/relocation.h"
#include "schema/array/array.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kReplacementInterfaces[] = {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SAS,
                                                  ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_SATA};

Core::Capability& offer(Core::Capability& types, const char* type)
{
    return types.addInstance(type, {.isDefault = !types.HasChildren()});
}

enum class FreeDrives { Offered, LeftOut };

/// The array's own drives are chosen to begin with.
Core::Capability& addPresentDrives(Core::Capability& type, const Schema::Array& array, FreeDrives freeDrives)
{
    Core::Capability& drives = addDriveClass(type, {});
    for (const auto& drive : collectCandidateDrives(array, RequiredSize::UsedExtent, DriveInterface::Same)) {
        if (array.GetDataDriveMap().test(drive->GetDeviceNumber()))
            drives.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID), Core::kDefaultAndCurrent);
        else if (freeDrives == FreeDrives::Offered && isUnassigned(*drive))
            drives.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID));
    }
    return drives;
}

PhysicalDrives drivesToAdd(const Schema::Array& array)
{
    return collectUnassignedCandidateDrives(array, RequiredSize::WholeDrive, DriveInterface::Same);
}

void offerExpansions(Core::Capability& types, const Schema::Array& array)
{
    const auto offerIfPossible = [&](const char* type, const Growth& growth) {
        if (growth.isPossible) {
            addDriveClass(offer(types, type), drivesToAdd(array))
                .setCountLimits(growth.driveStep, growth.maxDrivesToAdd, growth.driveStep);
        }
    };
    const ExpandLimits limits = computeExpandLimits(array);
    offerIfPossible(limits.hasParityGroups ? ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG
                                           : ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY,
                    limits.singly);
    offerIfPossible(ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG, limits.byParityGroups);
}

void offerMove(Core::Capability& types, const Schema::Array& array)
{
    const std::size_t count = array.GetDataDriveMap().count();
    addPresentDrives(offer(types, ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY), array, FreeDrives::Offered)
        .setCountLimits(count, count);
}

void offerShrinkages(Core::Capability& types, const Schema::Array& array)
{
    const ShrinkLimits limits = computeShrinkLimits(array);
    const auto offerIfPossible = [&](const char* type, const Shrinkage& shrinkage) {
        if (shrinkage.isPossible) {
            addPresentDrives(offer(types, type), array, FreeDrives::LeftOut)
                .setCountLimits(shrinkage.smallestDriveCount, limits.dataDriveCount - shrinkage.driveStep,
                                shrinkage.driveStep);
        }
    };
    offerIfPossible(limits.hasParityGroups ? ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG
                                           : ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY,
                    limits.singly);
    offerIfPossible(ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG, limits.byParityGroups);
}

void offerReplacement(Core::Capability& types, const Schema::Array& array)
{
    const auto candidates = collectUnassignedCandidateDrives(array, RequiredSize::UsedExtent, DriveInterface::Other);
    ReplacementGroups groups;
    for (const char* interface : kReplacementInterfaces) {
        PhysicalDrives drives = candidates;
        std::erase_if(drives, [&](const auto& drive) { return drive->GetValueFor(ATTR_NAME_INTERFACE) != interface; });
        if (drives.size() >= array.GetDataDriveMap().count())
            groups.push_back({interface, std::move(drives)});
    }
    describeReplacementGroups(offer(types, ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY), array, groups);
}

void offerMirror(Core::Capability& types, const Schema::Array& array)
{
    const std::size_t count = array.GetDataDriveMap().count();
    addDriveClass(offer(types, ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY), drivesToAdd(array))
        .setCountLimits(count, count);
}

} // namespace

void describeTransformations(Schema::Array& array, Core::Capability& root)
{
    const auto types = std::make_shared<CapabilityClass>(ATTR_NAME_TRANSFORMATION_TYPE);
    if (AllowExpandArrayFilter().Apply(array))
        offerExpansions(*types, array);
    if (AllowMoveArrayFilter().Apply(array))
        offerMove(*types, array);
    if (AllowShrinkArrayFilter().Apply(array))
        offerShrinkages(*types, array);
    if (AllowReplaceArrayFilter().Apply(array))
        offerReplacement(*types, array);
    if (AllowMirrorArrayFilter().Apply(array))
        offerMirror(*types, array);

    if (types->HasChildren())
        root.AddCapability(types);
}

} // namespace Operations
