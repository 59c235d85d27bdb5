#include "operations/config/array/transform/clone_array.h"

#include "operations/config/array/automatic/steps.h"
#include "operations/config/array/drive_rules.h"
#include "operations/registry/filters.h"
#include "schema/array/array.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kClonedAttributes[] = {ATTR_NAME_RAID, ATTR_NAME_USEABLE_BLOCKS, ATTR_NAME_STRIPE_SIZE,
                                             ATTR_NAME_SECTORS, ATTR_NAME_ARRAY_ACCELERATOR};

Core::OperationReturn notFound()
{
    return Core::OperationReturn(ATTR_VALUE_STATUS_FAILED);
}

PhysicalDrives candidateDrives(const Schema::Array& array, const Core::Device& controller)
{
    return Core::descendants<Schema::PhysicalDrive>(controller,
                                                    {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED},
                                                     {ATTR_NAME_INTERFACE, array.GetValueFor(ATTR_NAME_INTERFACE)}});
}

/// Empty unless there are enough.
PhysicalDrives drivesForClone(const Schema::Array& array, const Core::Device& controller)
{
    const std::uint64_t required = minimumDriveBlocks(array, RequiredSize::UsedExtent);
    PhysicalDrives drives = candidateDrives(array, controller);
    std::erase_if(drives,
                  [&](const auto& drive) { return !isFitToJoin(*drive, controller) || netBlocks(*drive) < required; });
    return drives.size() >= array.GetDataDriveMap().count() ? drives : PhysicalDrives();
}

bool hasCloneableArray(const Core::Device& controller)
{
    return std::ranges::any_of(Core::descendants<Schema::Array>(controller),
                               [&](const auto& array) { return !drivesForClone(*array, controller).empty(); });
}

void describeDrives(Core::Capability& source, const PhysicalDrives& drives, std::size_t needed)
{
    Core::Capability& offered = source.addClass(
        ATTR_NAME_PHYSICAL_DRIVE_ID, {.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
    offered.setCountLimits(needed, needed);
    for (const auto& drive : drives)
        offered.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID));
}

void copyLayout(const Core::Device& logicalDrive, Core::DeviceOperation& creation)
{
    for (const char* attribute : kClonedAttributes)
        creation.addArgument(attribute, logicalDrive.GetValueFor(attribute));
    if (logicalDrive.HasAttribute(ATTR_NAME_PARITY_GROUP_COUNT))
        creation.addArgument(ATTR_NAME_PARITY_GROUP_COUNT, logicalDrive.GetValueFor(ATTR_NAME_PARITY_GROUP_COUNT));
}

/// `result` is that of the array's creation, and stays if the source has no logical drives.
Core::OperationReturn createClonedLogicalDrives(const Core::Device& controller, const std::string& sourceId,
                                                Core::OperationReturn result)
{
    // Only this gives the new array its operations.
    if (auto read = reenumerateController(controller); !read)
        return read;
    const auto source = Core::descendant<Schema::Array>(controller, {{ATTR_NAME_UNIQUE_ID, sourceId}});
    const auto target = Core::descendant<Schema::Array>(
        controller, {{ATTR_NAME_ARRAY_NUMBER, result.GetValueFor(ATTR_NAME_ARRAY_NUMBER)}});
    const Core::OperationPtr creation = target ? target->GetOperation(OPERATION_WRITE_CREATE_LOGICAL_DRIVE) : nullptr;
    if (!source || !creation)
        return notFound();

    for (const auto& drive : findLogicalDrives(source)) {
        copyLayout(*drive, *creation);
        result = target->PerformOperation(creation);
        if (!result)
            break;
        // The next one is placed by what the tree shows.
        if (auto read = reenumerateController(controller); !read)
            return read;
    }
    return result;
}

} // namespace

Core::FilterReturn WriteCreateArrayClone::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterCreateArray(), controller)
        .require(FilterControllerStatus(), controller)
        .require(hasCloneableArray(controller), ATTR_VALUE_UNAVAILABLE_REASON_NO_CLONEABLE_ARRAYS);
}

void WriteCreateArrayClone::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (!hasCloneableArray(controller))
        return;

    // An array with too few drives is listed too, without any, and may even be the default.
    Core::Capability& sources = root.addClass(ATTR_NAME_ARRAY_ID, {.type = Core::InstanceType::Device});
    for (const auto& array : Core::descendants<Schema::Array>(controller)) {
        if (candidateDrives(*array, controller).empty())
            continue;
        Core::Capability& source =
            sources.addInstance(array->GetValueFor(ATTR_NAME_UNIQUE_ID), {.isDefault = !sources.HasChildren()});
        if (const PhysicalDrives drives = drivesForClone(*array, controller); !drives.empty())
            describeDrives(source, drives, array->GetDataDriveMap().count());
    }
}

Core::OperationReturn WriteCreateArrayClone::visit(Schema::ArrayController& controller)
{
    if (auto given = requireArguments({ATTR_NAME_PHYSICAL_DRIVE_ID, ATTR_NAME_ARRAY_ID}); !given)
        return given;
    const std::vector<std::string> sourceIds = getArgumentValues(ATTR_NAME_ARRAY_ID, ABSOLUTE);
    const std::vector<std::string> driveIds = getArgumentValues(ATTR_NAME_PHYSICAL_DRIVE_ID, ABSOLUTE);

    const Core::OperationPtr creation = controller.GetOperation(OPERATION_WRITE_CREATE_ARRAY);
    if (!creation || sourceIds.empty())
        return notFound();
    for (const std::string& id : driveIds)
        creation->addArgument(ATTR_NAME_UNIQUE_ID, id);

    Core::OperationReturn created = controller.PerformOperation(creation);
    return created ? createClonedLogicalDrives(controller, sourceIds.back(), created) : created;
}

} // namespace Operations
