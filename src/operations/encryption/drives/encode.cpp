#include "operations/encryption/drives/encode.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "core/each_logical_drive.h"
#include "operations/encryption/drives/unit_checks.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters.h"
#include "operations/registry/filters/deletion_filter.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::FilterReturn checkPhysicalDrive(Core::Device& drive, Core::Device& controller)
{
    Core::FilterReturn result =
        Core::available()
            .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
            .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED, "Encryption is not enabled on the controller",
                     "Initialize/Enable encryption on the controller")
            .require(FilterControllerStatus(), drive)
            .require(FilterEncryptionStatus(), controller);
    // Whatever came before: a drive that is not well is not encoded.
    if (!drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK)) {
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        result.SetUnavailableReasonComment("The physical drive status is not OK - ATTR_NAME_STATUS != OK");
    }
    return result
        .refuseIf(drive.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT, "The physical drive is already encrypted")
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

/// What an array or a logical drive asks after the checks of its controller. The first check of each runs whatever
/// came before, so that a refusal names what is wrong with the unit itself.
void checkTarget(Core::Device& device, Core::FilterReturn& result)
{
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY)) {
        result.adoptRefusal(checkArrayAllowsKeyChange(device, true))
            .require(!findPlaintextLogicalDrives(device).empty(), ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT,
                     "All volumes are already encrypted or not applicable")
            .require(FilterArrayTransformationCapable(), device);
        return;
    }
    result.adoptRefusal(checkLogicalDriveStatus(device)).require(checkLogicalDriveSurroundings(device));
    if (const Core::DeviceList arrays = findParentArrays(device); !arrays.empty())
        result.require(FilterArrayTransformationCapable(), *arrays.front());
    result.refuseIf(
        device.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON),
        ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT, "The volume is already encrypted");
}

Core::Devices<Schema::LogicalDrive> logicalDrivesNumbered(Core::Device& array,
                                                          const std::vector<std::uint32_t>& numbers)
{
    Core::Devices<Schema::LogicalDrive> drives = Core::descendants<Schema::LogicalDrive>(array);
    std::erase_if(drives, [&](const auto& drive) {
        return std::ranges::find(numbers, drive->GetDriveNumber()) == numbers.end();
    });
    return drives;
}

} // namespace

Core::DeviceList findPlaintextLogicalDrives(Core::Device& device)
{
    return findLogicalDrivesToChange(device, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
}

Core::FilterReturn WriteSetEncryptionEncode::availability(Core::Device& device) const
{
    const Core::DevicePtr controller = findController(device);
    if (!controller)
        return notApplicable();
    if (device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        return checkPhysicalDrive(device, *controller);

    // A 4Kn drive is not encoded, and is then judged as a logical drive would be.
    Core::FilterReturn result =
        device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN) ? notApplicable() : checkUnitController(device, *controller);
    checkTarget(device, result);
    return result.require(FilterEncryptionCheckControllerLockout(), *controller);
}

void WriteSetEncryptionEncode::describeArguments(Core::Device& device, Core::Capability& root)
{
    Core::Capability& preserve = root.addClass(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);
    preserve.addInstance(ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE);
    if (!device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        preserve.addInstance(ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE, Core::kDefault);
    describeOwnLogin(device, root);

    if (device.IsType(ATTR_VALUE_TYPE_ARRAY))
        describeNamedLogicalDrives(findPlaintextLogicalDrives(device), root);
}

std::optional<bool> WriteSetEncryptionEncode::preservesData() const
{
    if (isArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE))
        return true;
    if (isArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE))
        return false;
    return std::nullopt;
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::LogicalDrive& drive)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);
    // Any text but the two would discard the data.
    const std::optional<bool> preserve = preservesData();
    if (!preserve)
        return Core::invalidArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);
    if (!*preserve) {
        if (auto refusal = refuseWhileInUse({std::static_pointer_cast<Schema::LogicalDrive>(drive.shared_from_this())}))
            return std::move(*refusal);
    }
    return loginForOperation(*this, drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.encodeUnit(EncryptionUnit::LogicalDrive, drive.GetDriveNumber(), *preserve, result);
    });
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::Array& array)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);
    const std::optional<bool> preserve = preservesData();
    if (!preserve)
        return Core::invalidArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);

    // Checked before anything is sent.
    const auto numbers = namedLogicalDrives(*this, array);
    if (!numbers)
        return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
    if (!*preserve) {
        if (auto refusal = refuseWhileInUse(logicalDrivesNumbered(array, *numbers)))
            return std::move(*refusal);
    }

    return loginForOperation(*this, array, [&](Encryption& encryption, Core::OperationReturn& result) {
        const std::vector<std::uint16_t> drives(numbers->begin(), numbers->end());
        Core::sendToEachLogicalDrive(drives, result, [&](std::uint16_t number, Core::OperationReturn& out) {
            encryption.encodeUnit(EncryptionUnit::LogicalDrive, number, *preserve, out);
            return true;
        });
    });
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::PhysicalDrive& drive)
{
    const std::optional<bool> preserve =
        hasArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA) ? preservesData() : std::optional(false);
    if (!preserve)
        return Core::invalidArgument(ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);
    return loginForOperation(*this, drive, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.encodeUnit(EncryptionUnit::PhysicalDrive, drive.GetDeviceNumber(), *preserve, result);
    });
}

} // namespace Operations
