#include "operations/config/erase/erase_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/registry/filters.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::FilterReturn;

namespace {

Core::Devices<Schema::Array> arraysOf(const Core::Device& dataDrive)
{
    return Core::associated<Schema::Array>(dataDrive, ASSOCIATION_DATA_DRIVE);
}

bool isBackupArray(const Core::DevicePtr& array)
{
    return array->HasAnyAttributeValue(ATTR_NAME_ARRAY_TYPE, {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP,
                                                              ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN});
}

/// Only an erase that was aborted or has failed may be followed by another.
bool isTakenByErase(const Core::Device& drive)
{
    return drive.HasAttribute(ATTR_NAME_ERASE_STATUS) &&
           !drive.HasAnyAttributeValue(ATTR_NAME_ERASE_STATUS,
                                       {ATTR_VALUE_ERASE_STATUS_ABORTED, ATTR_VALUE_ERASE_STATUS_FAILED});
}

bool isEraseCompleted(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_ERASE_STATUS, ATTR_VALUE_ERASE_STATUS_COMPLETED);
}

FilterReturn checkSupport(const Core::Device& device)
{
    const auto controllerHas = [controller = findController(device)](const char* feature) {
        return controller && controller->IsAttributeTrue(feature);
    };
    if (device.HasAnyAttributeValue(ATTR_NAME_DRIVE_TYPE,
                                    {ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, ATTR_VALUE_DRIVE_TYPE_HBA_MODE})) {
        return Core::available().require(
            controllerHas(ATTR_NAME_DRIVE_ERASE_SUPPORTED), ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED,
            "The controller does not support this feature - (pIDControllerBuffer->pbFeaturesSupported[0] & 0x01)");
    }
    return Core::available().require(
        device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) && controllerHas(ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED),
        ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED, "The physical drive is configured");
}

bool isLastDeleteable(Schema::LogicalDrive& drive, const Core::Device& array)
{
    return array.HasAttributeValue(ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE,
                                   drive.GetValueFor(ATTR_NAME_DRIVE_NUMBER)) &&
           FilterDeleteableLogicalDrive().Apply(drive).IsAvailable();
}

FilterReturn checkLogicalDrive(Schema::LogicalDrive& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    return Core::available()
        .require(FilterIsNotCaching(), drive)
        .refuseIf(isTakenByErase(drive), ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS,
                  "The logical drive erase status is not ATTR_VALUE_ERASE_STATUS_ABORTED or "
                  "ATTR_VALUE_ERASE_STATUS_FAILED")
        .require(checkVolumeNotInUse(drive, "The logical drive is mounted (Linux only)"))
        .require(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                 "The array status is not OK - ATTR_NAME_STATUS != OK")
        .refuseIf(array && array->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                  "The array status is not OK - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE")
        .require(FilterIsNotBackupLogicalDevice(), drive)
        .refuseIf(isCacheVolume(drive), ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "Erase is not supported on cache drives - ATTR_NAME_LOGICAL_DRIVE_TYPE = CACHE")
        .require(array && isLastDeleteable(drive, *array),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_LOGICAL_DRIVE_IN_ARRAY)
        .refuseIf(drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "Erase is not supported on encrypted drives - ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION = ON");
}

FilterReturn checkArraysOf(const Core::Device& drive)
{
    FilterReturn result;
    for (const auto& array : arraysOf(drive)) {
        result
            .refuseIf(isBackupArray(array) ||
                          array->HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE),
                      ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                      "The array type is not erasable - ATTR_NAME_ARRAY_TYPE = CACHE or SPLIT_MIRROR_SET_BACKUP_ORPHAN "
                      "or SPLIT_MIRROR_SET_BACKUP or REBUILDING")
            .refuseIf(array->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE),
                      ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                      "The array has initializing drives- ATTR_NAME_STATUS = "
                      "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
            .refuseIf(array->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_ERASING_DRIVE),
                      ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE,
                      "The array has erasing drives- ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_ERASING_DRIVE");
    }
    return result;
}

FilterReturn checkPhysicalDrive(const Core::Device& drive)
{
    const bool works = drive.HasAnyAttributeValue(
        ATTR_NAME_STATUS, {ATTR_VALUE_STATUS_OK, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, ATTR_VALUE_STATUS_REBUILDING});
    return Core::available()
        .refuseIf(isTakenByErase(drive), ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS,
                  "The physical drive erase status is bad - ATTR_NAME_ERASE_STATUS != ATTR_VALUE_ERASE_STATUS_ABORTED "
                  "or ATTR_VALUE_ERASE_STATUS_FAILED")
        .require(works, ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS,
                 "The physical drive status is bad - ATTR_NAME_STATUS != OK or PREDICTIVE_FAILURE or REBUILDING")
        .refuseIf(drive.HasAssociation(ASSOCIATION_ACTIVE_SPARE),
                  ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "The physical drive is not erasable because it's a spare - ASSOCIATION_ACTIVE_SPARE")
        .require(checkArraysOf(drive))
        .refuseIf(drive.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "The encrypted physical drive is not erasable - ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE = TRUE");
}

FilterReturn checkHasErase(Core::Device& drive)
{
    return Core::available()
        .refuseIf(std::ranges::any_of(arraysOf(drive), isBackupArray),
                  ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE)
        .require(FilterControllerStatus(), drive)
        .require(drive.HasAttribute(ATTR_NAME_ERASE_STATUS), ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING);
}

} // namespace

FilterReturn checkErasable(Core::Device& device)
{
    if (FilterReturn status = FilterControllerStatus().Apply(device).require(checkSupport(device)); !status)
        return status;

    auto* logicalDrive = dynamic_cast<Schema::LogicalDrive*>(&device);
    return logicalDrive ? checkLogicalDrive(*logicalDrive) : checkPhysicalDrive(device);
}

FilterReturn checkEraseStoppable(Core::Device& drive)
{
    const bool isSanitizedByController =
        drive.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
        drive.HasAnyAttributeValue(ATTR_NAME_ERASE_PATTERN,
                                   {ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
                                    ATTR_VALUE_ERASE_PATTERN_OVERWRITE, ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN});
    return Core::available()
        .require(FilterIsNotBackupLogicalDevice(), drive)
        .require(checkHasErase(drive))
        .refuseIf(isEraseCompleted(drive), ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_COMPLETED)
        .refuseIf(isSanitizedByController, ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED,
                  "Sanitize erase is running on a Skorva controller.")
        .refuseIf(drive.IsAttributeTrue(ATTR_NAME_SANITIZE_ERASE_RUNNING),
                  ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED,
                  "Sanitize erase is running on a non Skorva controller.");
}

FilterReturn checkEraseCompleted(Core::Device& drive)
{
    return checkHasErase(drive).require(isEraseCompleted(drive),
                                        ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED);
}

} // namespace Operations
