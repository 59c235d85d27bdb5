#include "operations/encryption/drives/volatile_key_action.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::pair<std::string_view, DriveFeature> kActions[] = {
    {ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, VolatileKeys::kBackUp},
    {ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, VolatileKeys::kRestore},
    {ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE, VolatileKeys::kRemoveBackup},
};

std::optional<DriveFeature> findAction(std::string_view wanted)
{
    for (const auto& [name, action] : kActions) {
        if (name == wanted)
            return action;
    }
    return std::nullopt;
}

bool isBackedUp(const Core::Device& drive)
{
    return drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP);
}

Core::FilterReturn checkHasKeyManager(const Core::Device& controller)
{
    return Core::available().refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED),
                                      ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE);
}

/// An array that is transforming, or that lacks a key, allows only a restore.
Core::FilterReturn checkArrayOf(Core::Device& drive)
{
    const Core::DevicePtr array = Core::findAncestor(drive, ATTR_VALUE_TYPE_ARRAY);
    if (!array)
        return notApplicable();

    const bool canBeRestored =
        isBackedUp(drive) && drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
    const bool lacksKey = hasLogicalDriveWithoutKey(*array);
    return (canBeRestored ? Core::available() : checkNotTransforming(*array))
        .refuseIf(lacksKey && drive.IsAttributeFalse(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "When the array has one or more vols with missing keys, the only action available is restore, but "
                  "this volume is not backed up on a key server")
        .refuseIf(lacksKey && !isBackedUp(drive), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "When the array has one or more vols with missing keys, the only action available is restore, but "
                  "this volume is already backed up on a key server");
}

Core::FilterReturn checkVolatile(Core::Device& drive)
{
    return Core::available()
        .require(drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEKs are not volatile")
        .require(drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                         ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK backup is in progress");
}

/// `arrayVerdict` is what the drive's array allows of it; of the role that is logged in, `rights`.
Core::FilterReturn filterVolatileKeyLogicalDrive(Core::Device& drive, Core::Device& controller,
                                                 const Core::FilterReturn& arrayVerdict,
                                                 RoleCapability rights = RoleCapability::ManageVolatileKeys)
{
    return checkLoggedIn(controller, rights)
        .require(FilterControllerStatus(), controller)
        .require(FilterIsNotBackupSet(), drive)
        .require(FilterEncryptionCheckControllerLockout(), controller)
        .require(checkVolatile(drive))
        .require(checkHasKeyManager(controller))
        .require(arrayVerdict)
        .require(checkVolatileKeyApplicable(drive));
}

Core::FilterReturn filterVolatileKeyPhysicalDrive(Core::Device& drive, Core::Device& controller)
{
    return Core::available()
        .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
        .require(FilterControllerStatus(), drive)
        .require(FilterEncryptionStatus(), controller)
        .require(FilterEncryptionCheckPrivilege(RoleCapability::ManageVolatileKeys), controller)
        .require(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                 "The physical drive status is not OK - ATTR_NAME_STATUS != OK")
        .require(drive.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is not encrypted")
        .require(drive.IsAttributeTrue(ATTR_NAME_PHYSICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is not volatile")
        .require(checkHasKeyManager(controller))
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

} // namespace

Core::FilterReturn WriteSetEncryptionVolatileKey::availability(Core::Device& device) const
{
    const bool isPhysical = device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    if (!isPhysical && !device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Not a logical or physical drive");
    const Core::DevicePtr controller = findControllerOrHBA(device);
    if (!controller)
        return notApplicable();
    return isPhysical ? filterVolatileKeyPhysicalDrive(device, *controller)
                      : filterVolatileKeyLogicalDrive(device, *controller, checkArrayOf(device));
}

Core::FilterReturn WriteSetEncryptionVolatileKey::judgeNewLogicalDrive(Core::Device& controller, Core::Device& planned,
                                                                       Rights rights)
{
    // The array of a logical drive that the run is to make holds only those that it makes, each with its key, and
    // does not transform.
    return filterVolatileKeyLogicalDrive(planned, controller, Core::available(),
                                         rights == Rights::Judged ? RoleCapability::ManageVolatileKeys
                                                                  : RoleCapability::None);
}

Core::FilterReturn WriteSetEncryptionVolatileKey::judgeRights(Core::Device& controller)
{
    Core::FilterReturn judged = checkLoggedIn(controller, RoleCapability::ManageVolatileKeys);
    const bool isRefusedForRights =
        judged.GetUnavailableReason() != checkLoggedIn(controller, RoleCapability::None).GetUnavailableReason();
    return isRefusedForRights ? judged : Core::available();
}

Core::FilterReturn WriteSetEncryptionVolatileKey::judgeNewLogicalDriveItself(Core::Device& planned)
{
    return judgeNewLogicalDriveKeys(planned).require(checkVolatileKeyApplicable(planned));
}

Core::FilterReturn WriteSetEncryptionVolatileKey::judgeNewLogicalDriveKeys(Core::Device& planned)
{
    return Core::available().require(FilterIsNotBackupSet(), planned).require(checkVolatile(planned));
}

void WriteSetEncryptionVolatileKey::describeArguments(Core::Device& device, Core::Capability& root)
{
    Core::Capability& actions = root.addClass(ATTR_NAME_VOLATILE_KEY_ACTION);
    if (!isBackedUp(device)) {
        actions.addInstance(ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, Core::kDefault);
        return;
    }
    if (device.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT))
        actions.addInstance(ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, Core::kDefault);
    actions.addInstance(ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE);
}

Core::OperationReturn WriteSetEncryptionVolatileKey::visit(Schema::LogicalDrive& drive)
{
    return underValidLogin(drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        if (!drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE) ||
            !hasArgument(ATTR_NAME_VOLATILE_KEY_ACTION))
            return;
        if (const auto action = findAction(getArgumentValue(ATTR_NAME_VOLATILE_KEY_ACTION)))
            encryption.setDriveSpecificFeatures(EncryptionUnit::LogicalDrive, drive.GetDriveNumber(), *action, result);
        else
            result = Core::invalidArgument(ATTR_NAME_VOLATILE_KEY_ACTION);
    });
}

Core::OperationReturn WriteSetEncryptionVolatileKey::visit(Schema::PhysicalDrive& drive)
{
    return underValidLogin(drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        if (!hasArgument(ATTR_NAME_VOLATILE_KEY))
            return;
        const bool makeVolatile = isArgument(ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_TRUE);
        encryption.setDriveSpecificFeatures(EncryptionUnit::PhysicalDrive, drive.GetDeviceNumber(),
                                            makeVolatile ? VolatileKeys::kOn : VolatileKeys::kOff, result);
    });
}

} // namespace Operations
