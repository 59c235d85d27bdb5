#include "operations/encryption/drives/rekey.h"

#include "core/device_queries.h"
#include "core/each_logical_drive.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

bool hasVolatileKeys(const Core::Device& drive)
{
    return drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE);
}

Core::FilterReturn checkArrayOf(Core::Device& drive)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    if (!array)
        return Core::available();
    return Core::available()
        .refuseIf(isOfTypeWithFixedKeys(*array), ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "The array type is not supported for this operation - ATTR_NAME_ARRAY_TYPE is CACHE, "
                  "SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN")
        .refuseIf(array->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                  "A volume is initializing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
                  "Wait for the initialization to complete")
        .refuseIf(array->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_ERASING_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE,
                  "The volume is erasing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_ERASING_DRIVE",
                  "Wait for the erase to complete or cancel it");
}

Core::FilterReturn filterRekeyLogicalDrive(Core::Device& drive)
{
    Core::FilterReturn status;
    status
        .require(isEncrypted(drive), ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES,
                 "The logical drive is not encrypted")
        .refuseIf(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED),
                  ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                  "The logical drive status is bad - ATTR_NAME_STATUS is FAILED",
                  "Replace the failed drives/Run Heal Array")
        .require(FilterControllerStatus(), drive)
        .require(FilterCacheStatus(), drive);
    if (drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
        status.require(FilterIsCacheVolumeStatusOK(), drive);
    return status.require(FilterIsNotBackupSet(), drive)
        .require(FilterTransformationCapable(), drive)
        .refuseIf(hasVolatileKeys(drive), ATTR_VALUE_UNAVAILABLE_REASON_ONE_OR_MORE_VOLUMES_ARE_VOLATILE,
                  "The encrypted volume have volatile keys enabled")
        .refuseIf(isMovingVolatileKeys(drive), ATTR_VALUE_UNAVAILABLE_REASON_VOLATILE_KEY_BACKUP_ACTIVE,
                  "DEK backup or restore is in progress")
        .refuseIf(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_RPI_IN_PROGRESS),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                  "One or more volumes have a Rapid Parity Initialization in progress", "Wait for the RPI to complete")
        .require(checkArrayOf(drive));
}

Core::Devices<Schema::LogicalDrive> findEncryptedDrives(Core::Device& device)
{
    return Core::descendants<Schema::LogicalDrive>(
        device, {{ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON}});
}

Core::FilterReturn noEncryptedVolumes()
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES,
                             "No encrypted volumes exist on the controller");
}

/// For a controller or an array.
Core::FilterReturn filterRekeyAllBelow(Core::Device& device)
{
    const auto drives = findEncryptedDrives(device);
    if (drives.empty())
        return noEncryptedVolumes();
    for (const auto& drive : drives) {
        if (Core::FilterReturn status = filterRekeyLogicalDrive(*drive); !status)
            return status;
    }
    return Core::available();
}

Core::FilterReturn filterRekeyTarget(Core::Device& device)
{
    if (device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                                 "Fix this when Zantro supports pdrive transforms");
    return device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) ? filterRekeyLogicalDrive(device) : filterRekeyAllBelow(device);
}

/// `isEncrypting` is whether the controller encrypts, where that is not what it shows.
Core::FilterReturn checkControllerOf(Core::Device& controller, std::optional<bool> isEncrypting = {})
{
    Core::FilterReturn status = FilterEncryptionStatus().Apply(controller);
    return status
        .require(isEncrypting.value_or(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED)),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED, "Encryption is not enabled on the controller")
        .require(FilterEncryptionCheckControllerOneButtonMode(), controller);
}

} // namespace

Core::FilterReturn WriteSetEncryptionRekey::availability(Core::Device& device) const
{
    const Core::DevicePtr controller = findController(device);
    if (!controller || device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN))
        return notApplicable();

    if (Core::FilterReturn status = checkControllerOf(*controller); !status)
        return status;
    return filterRekeyTarget(device).require(FilterEncryptionCheckControllerLockout(), *controller);
}

Core::FilterReturn WriteSetEncryptionRekey::judgeControllerWithoutLogicalDrives(Core::Device& controller,
                                                                                std::optional<bool> isEncrypting)
{
    Core::FilterReturn status = checkControllerOf(controller, isEncrypting);
    return status ? noEncryptedVolumes() : status;
}

Core::FilterReturn WriteSetEncryptionRekey::judgeControllerWithLogicalDrivesMade(Core::Device& controller,
                                                                                 bool hasEncrypted)
{
    if (!hasEncrypted)
        return judgeControllerWithoutLogicalDrives(controller);
    Core::FilterReturn status = checkControllerOf(controller);
    return status.require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionRekey::describeArguments(Core::Device& device, Core::Capability& root)
{
    describeOwnLogin(device, root);
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::ArrayController& controller)
{
    return ensureEncryptionLogin(*this, controller, &Encryption::rekeyController);
}

std::optional<Core::OperationReturn> WriteSetEncryptionRekey::rehearse(Schema::ArrayController& controller) const
{
    if (hasArgument(ATTR_NAME_ENCRYPTION_PASSWORD))
        return std::nullopt;
    Encryption encryption(controller);
    if (!encryption.isLoggedIn())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN);
    // The rights of the role are the controller's own, which no clearing of its configuration changes; where they
    // could not be read, the run finds out.
    if (Core::OperationReturn granted = requirePrivilege(encryption, RoleCapability::Rekey); !granted)
        return granted.HasAttributeValue(ATTR_NAME_OPERATION_FAILURE_REASON,
                                         ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE)
                   ? std::optional(granted)
                   : std::nullopt;
    // New keys for the controller and its encrypted volumes: nothing that a reading shows changes.
    return Core::success();
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::Array& array)
{
    return ensureEncryptionLogin(*this, array, [&](Encryption& encryption, Core::OperationReturn& result) {
        std::vector<std::uint16_t> numbers;
        for (const auto& drive : findEncryptedDrives(array)) {
            if (!hasVolatileKeys(*drive))
                numbers.push_back(drive->GetDriveNumber());
        }
        Core::sendToEachLogicalDrive(numbers, result, [&](std::uint16_t number, Core::OperationReturn& out) {
            encryption.rekeyLogicalDrive(number, out);
            return true;
        });
    });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::LogicalDrive& drive)
{
    return ensureEncryptionLogin(*this, drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.rekeyLogicalDrive(drive.GetDriveNumber(), result);
    });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::PhysicalDrive& drive)
{
    return ensureEncryptionLogin(*this, drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.rekeyPhysicalDrive(drive.GetDeviceNumber(), result);
    });
}

} // namespace Operations
