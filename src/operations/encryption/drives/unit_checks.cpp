#include "operations/encryption/drives/unit_checks.h"

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/filters.h"
#include "schema/array/logical_drive.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn checkUnitController(Core::Device& device, Core::Device& controller)
{
    return Core::available()
        .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED, "Encryption is not enabled on the controller",
                 "Initialize/Enable encryption on the controller")
        .require(FilterTransformationCapable(), device)
        .require(FilterControllerStatus(), device)
        .require(FilterCacheStatus(), device)
        .require(FilterEncryptionStatus(), controller)
        .require(FilterIsNotBackupSet(), device);
}

Core::FilterReturn checkArrayAllowsKeyChange(const Core::Device& array, bool isOwn)
{
    const bool hasFixedType = array.HasAnyAttributeValue(
        ATTR_NAME_ARRAY_TYPE,
        {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
         ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, ATTR_VALUE_ARRAY_TYPE_CACHE});
    if (hasFixedType)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                                 isOwn ? "Cannot encode this array type - ATTR_NAME_ARRAY_TYPE is CACHE, "
                                         "SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or "
                                         "SPLIT_MIRROR_SET_BACKUP_ORPHAN"
                                       : "Cannot encode an array type - ATTR_NAME_ARRAY_TYPE is CACHE, "
                                         "SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or "
                                         "SPLIT_MIRROR_SET_BACKUP_ORPHAN");
    if (array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                                 isOwn ? "The array has an initializing logical drive"
                                       : "An array has an initializing logical drive",
                                 "Wait for the initialization to complete");
    if (array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_ERASING_DRIVE))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE,
                                 isOwn ? "The array has an erasing logical drive"
                                       : "An array has an erasing logical drive",
                                 "Wait for the erase to complete, or cancel the erase");
    return Core::available();
}

Core::FilterReturn checkEncryptedPhysicalDrive(Core::Device& drive, Core::Device& controller)
{
    return Core::available()
        .require(FilterControllerStatus(), drive)
        .require(FilterEncryptionStatus(), controller)
        .require(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                 "The physical drive status is not OK - ATTR_NAME_STATUS != OK")
        .require(drive.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is not encrypted");
}

Core::FilterReturn checkLogicalDriveStatus(const Core::Device& logicalDrive)
{
    return Core::available().require(logicalDrive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                                     "The volume status is not OK - ATTR_NAME_STATUS != OK");
}

Core::FilterReturn checkLogicalDriveSurroundings(Core::Device& logicalDrive)
{
    Core::FilterReturn result = Core::available();
    if (logicalDrive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
        result.require(FilterIsCacheVolumeStatusOK(), logicalDrive);
    const Core::DeviceList arrays = findParentArrays(logicalDrive);
    if (!arrays.empty())
        result.require(checkArrayAllowsKeyChange(*arrays.front(), false));
    return result;
}

Core::DeviceList findLogicalDrivesToChange(Core::Device& device, std::string_view encryption)
{
    Core::DeviceList drives;
    for (const Core::DevicePtr& drive : findLogicalDrives(device)) {
        const bool isCached =
            drive->HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
        if (drive->HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, encryption) &&
            drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) &&
            (!isCached || Core::available().require(FilterIsCacheVolumeStatusOK(), *drive)))
            drives.push_back(drive);
    }
    return drives;
}

std::optional<std::vector<std::uint32_t>> namedLogicalDrives(const Core::DeviceOperation& operation,
                                                             Core::Device& array)
{
    const Core::DevicePtr controller = findController(array);
    std::vector<std::uint32_t> numbers;
    for (const std::string& identifier :
         operation.getArgumentValues(ATTR_NAME_UNIQUE_ID, Core::DeviceOperation::ABSOLUTE)) {
        const auto drive = Core::descendant<Schema::LogicalDrive>(array, {{ATTR_NAME_UNIQUE_ID, identifier}});
        if (drive)
            numbers.push_back(drive->GetDriveNumber());
        else if (controller && Core::findByUniqueId(*controller, identifier))
            return std::nullopt;
    }
    return numbers.empty() ? std::nullopt : std::optional(numbers);
}

void describeNamedLogicalDrives(const Core::DeviceList& candidates, Core::Capability& root)
{
    Core::Capability& identifiers = root.addClass(
        ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
    for (const Core::DevicePtr& drive : candidates)
        identifiers.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID));
    identifiers.setCountLimits(1, candidates.size(), std::nullopt);
}

} // namespace Operations
