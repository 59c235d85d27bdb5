#include "operations/encryption/drives/volatile_options.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "core/each_logical_drive.h"
#include "operations/encryption/drives/unit_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::FilterReturn checkPhysicalDrive(Core::Device& drive, Core::Device& controller)
{
    return Core::available()
        .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
        .require(checkEncryptedPhysicalDrive(drive, controller))
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

Core::DeviceList findCandidates(Core::Device& array)
{
    Core::DeviceList candidates;
    for (const Core::DevicePtr& drive : findLogicalDrives(array)) {
        if (checkVolatileKeyApplicable(*drive))
            candidates.push_back(drive);
    }
    return candidates;
}

/// What the operation asks of the controller, before it looks at the drive; of the role that is logged in, `rights`.
Core::FilterReturn checkController(Core::Device& controller, RoleCapability rights = RoleCapability::ManageVolatileKeys)
{
    return Core::available()
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED)
        .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
        .require(FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn(), controller)
        .require(FilterEncryptionCheckPrivilege(rights), controller)
        .require(FilterControllerStatus(), controller)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

Core::FilterReturn checkLogicalDrive(Core::Device& drive)
{
    return Core::available().require(FilterIsNotBackupSet(), drive).require(checkVolatileKeyApplicable(drive));
}

Core::FilterReturn checkTarget(Core::Device& device)
{
    Core::FilterReturn result;
    if (device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        result.require(checkLogicalDrive(device));
    else
        result.require(!findCandidates(device).empty(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                       "No logical drives are candidates for this command");

    const Core::DeviceList arrays = findParentArrays(device);
    return result.refuseIf(!arrays.empty() && hasLogicalDriveWithoutKey(*arrays.front()),
                           ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                           "Can't modify volatile keys when there is a volume in the array with a missing key");
}

bool isVolatile(const Core::Device& device)
{
    if (device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        return device.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE);
    return device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
           device.IsAttributeTrue(ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE);
}

} // namespace

Core::FilterReturn WriteSetEncryptionDriveOptions::availability(Core::Device& device) const
{
    const Core::DevicePtr controller = findController(device);
    if (!controller)
        return notApplicable();
    Core::FilterReturn result = checkController(*controller);
    if (!result)
        return result;
    if (device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        return checkPhysicalDrive(device, *controller);
    return result.require(checkTarget(device));
}

Core::FilterReturn WriteSetEncryptionDriveOptions::judgeNewLogicalDrive(Core::Device& controller, Core::Device& planned,
                                                                        Rights rights)
{
    // The array of a logical drive that the run is to make holds only those that it makes, each with its key.
    return checkController(controller,
                           rights == Rights::Judged ? RoleCapability::ManageVolatileKeys : RoleCapability::None)
        .require(checkLogicalDrive(planned));
}

Core::FilterReturn WriteSetEncryptionDriveOptions::judgeNewLogicalDriveItself(Core::Device& planned)
{
    return checkLogicalDrive(planned);
}

Core::FilterReturn WriteSetEncryptionDriveOptions::judgeRights(Core::Device& controller)
{
    Core::FilterReturn judged = checkController(controller);
    const bool isRefusedForRights =
        judged.GetUnavailableReason() != checkController(controller, RoleCapability::None).GetUnavailableReason();
    return isRefusedForRights ? judged : Core::available();
}

void WriteSetEncryptionDriveOptions::describeArguments(Core::Device& device, Core::Capability& root)
{
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY)) {
        Core::Capability& identifiers = root.addClass(
            ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
        for (const Core::DevicePtr& drive : findCandidates(device))
            identifiers.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID), {.isCurrent = isVolatile(*drive)});
    }

    const bool isOn = isVolatile(device);
    const Core::DevicePtr controller = findController(device);
    Core::Capability& keys = root.addClass(ATTR_NAME_VOLATILE_KEY);
    Core::Capability& on = keys.addInstance(ATTR_VALUE_VOLATILE_KEY_TRUE, {.isCurrent = isOn});
    if (controller && controller->IsAttributeFalse(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
        on.addClass(ATTR_NAME_VOLATILE_KEY_ACTION)
            .addInstance(ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, Core::kDefaultAndCurrent);
    keys.addInstance(ATTR_VALUE_VOLATILE_KEY_FALSE,
                     {.isDefault = true, .isCurrent = device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) && !isOn});
}

std::optional<DriveFeature> WriteSetEncryptionDriveOptions::requestedFeature() const
{
    if (isArgument(ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_FALSE))
        return VolatileKeys::kOff;
    if (!isArgument(ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_TRUE))
        return std::nullopt;
    return isArgument(ATTR_NAME_VOLATILE_KEY_ACTION, ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP)
               ? VolatileKeys::kOnWithBackup
               : VolatileKeys::kOn;
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::LogicalDrive& drive)
{
    const std::optional<DriveFeature> feature = requestedFeature();
    return underValidLogin(drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        if (!feature)
            result = Core::invalidArgument(ATTR_NAME_VOLATILE_KEY);
        else
            encryption.setDriveSpecificFeatures(EncryptionUnit::LogicalDrive, drive.GetDriveNumber(), *feature, result);
    });
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::Array& array)
{
    const std::optional<DriveFeature> feature = requestedFeature();
    return underValidLogin(array, [&](Encryption& encryption, Core::OperationReturn& result) {
        if (!feature) {
            result = Core::invalidArgument(ATTR_NAME_VOLATILE_KEY);
            return;
        }
        const auto numbers = namedLogicalDrives(*this, array);
        if (!numbers) {
            result = Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
            return;
        }
        const std::vector<std::uint16_t> drives(numbers->begin(), numbers->end());
        Core::sendToEachLogicalDrive(drives, result, [&](std::uint16_t number, Core::OperationReturn& out) {
            encryption.setDriveSpecificFeatures(EncryptionUnit::LogicalDrive, number, *feature, out);
            return true;
        });
    });
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::PhysicalDrive& drive)
{
    const DriveFeature feature =
        isArgument(ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_TRUE) ? VolatileKeys::kOn : VolatileKeys::kOff;
    return underValidLogin(drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        if (hasArgument(ATTR_NAME_VOLATILE_KEY))
            encryption.setDriveSpecificFeatures(EncryptionUnit::PhysicalDrive, drive.GetDeviceNumber(), feature,
                                                result);
    });
}

} // namespace Operations
