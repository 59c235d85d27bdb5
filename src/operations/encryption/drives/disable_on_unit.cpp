#include "operations/encryption/drives/disable_on_unit.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "core/each_logical_drive.h"
#include "operations/encryption/drives/unit_checks.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::FilterReturn checkTarget(Core::Device& device)
{
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY))
        return checkArrayAllowsKeyChange(device, true)
            .require(!findEncryptedLogicalDrives(device).empty(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                     "No volumes are encrypted");
    return checkLogicalDriveStatus(device)
        .require(checkLogicalDriveSurroundings(device))
        .refuseIf(device.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The volume is not encrypted");
}

} // namespace

Core::DeviceList findEncryptedLogicalDrives(Core::Device& device)
{
    return findLogicalDrivesToChange(device, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

Core::FilterReturn WriteSetEncryptionDisableOnUnit::availability(Core::Device& device) const
{
    const Core::DevicePtr controller = findController(device);
    if (!controller || device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN))
        return notApplicable();
    Core::FilterReturn result =
        Core::available()
            .require(FilterEncryptionCheckControllerOneButtonMode(), *controller)
            .require(controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED, "Encryption is not enabled on the controller",
                     "Initialize/Enable encryption on the controller");
    if (result && device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        return checkEncryptedPhysicalDrive(device, *controller)
            .require(FilterEncryptionCheckControllerLockout(), *controller);

    return result.require(checkUnitController(device, *controller))
        .require(checkTarget(device))
        .require(FilterEncryptionCheckControllerLockout(), *controller);
}

void WriteSetEncryptionDisableOnUnit::describeArguments(Core::Device& device, Core::Capability& root)
{
    describeOwnLogin(device, root);
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY))
        describeNamedLogicalDrives(findEncryptedLogicalDrives(device), root);
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::LogicalDrive& drive)
{
    return loginForOperation(*this, drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.disableOnUnit(EncryptionUnit::LogicalDrive, drive.GetDriveNumber(), result);
    });
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::Array& array)
{
    const auto numbers = namedLogicalDrives(*this, array);
    if (!numbers)
        return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
    return loginForOperation(*this, array, [&](Encryption& encryption, Core::OperationReturn& result) {
        const std::vector<std::uint16_t> drives(numbers->begin(), numbers->end());
        Core::sendToEachLogicalDrive(drives, result, [&](std::uint16_t number, Core::OperationReturn& out) {
            encryption.disableOnUnit(EncryptionUnit::LogicalDrive, number, out);
            return true;
        });
    });
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::PhysicalDrive& drive)
{
    return loginForOperation(*this, drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.disableOnUnit(EncryptionUnit::PhysicalDrive, drive.GetDeviceNumber(), result);
    });
}

} // namespace Operations
