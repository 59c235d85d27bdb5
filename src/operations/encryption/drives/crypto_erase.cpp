#include "operations/encryption/drives/crypto_erase.h"

#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "common/sync/signals_held_back.h"
#include "core/change_record.h"
#include "core/device_queries.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters.h"
#include "operations/registry/filters/deletion_filter.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// These are judged whatever came before them; the last that fails names the reason.
void refuseUnsettledDrive(const Core::Device& drive, Core::FilterReturn& result)
{
    if (drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_RPI_IN_PROGRESS))
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING);
    if (!drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK))
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
    if (isMovingVolatileKeys(drive)) {
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING);
        result.SetUnavailableReasonComment("Volatile key operations are in progress");
    }
}

Core::FilterReturn checkArray(Core::Device& drive)
{
    const Core::DeviceList arrays = findParentArrays(drive);
    if (arrays.empty())
        return Core::available();
    const Core::Device& array = *arrays.front();
    const std::string status = array.GetValueFor(ATTR_NAME_STATUS);
    return Core::available()
        .refuseIf(
            array.HasAnyAttributeValue(ATTR_NAME_ARRAY_TYPE,
                                       {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                                        ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                                        ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, ATTR_VALUE_ARRAY_TYPE_CACHE}),
            ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE)
        .refuseIf(status == ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE,
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE)
        .refuseIf(status == ATTR_VALUE_STATUS_HAS_ERASING_DRIVE,
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE)
        .refuseIf(status == ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE,
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE);
}

/// Hides the volume from the host, or shows it again. Returns the flags as they were sensed, to put back.
std::optional<std::uint8_t> setHidden(Schema::LogicalDrive& drive, bool hidden, Core::OperationReturn& result)
{
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(drive.GetDriveNumber());
    std::optional<std::uint8_t> sensed;
    if (executeAndReport(sense, drive, result)) {
        sensed = sense.payload().bBIOSDisableFlag;
        SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(drive.GetDriveNumber(), sense.buffer());
        // Only the bit changes: the configuration is written back as the controller gave it.
        LogicalDriveFlag::assign(set.payload().bBIOSDisableFlag, LogicalDriveFlag::kHidden, hidden);
        Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
        executeAndReport(set, drive, result);
    }
    Schema::rescanBusAfterWrite(drive);
    return sensed;
}

/// After a refused erase the data are intact: the volume is shown as it was, whatever that costs. Where that worked,
/// the run has changed nothing on it.
void restoreVisibility(Schema::LogicalDrive& drive, std::uint8_t sensedFlags)
{
    Core::OperationReturn restored;
    setHidden(drive, (sensedFlags & LogicalDriveFlag::kHidden) != 0, restored);
    if (restored)
        Core::changesOfThisRun().noteUndone();
}

} // namespace

Core::FilterReturn WriteSetEncryptionCryptoErase::availability(Schema::LogicalDrive& drive) const
{
    const Core::DevicePtr controller = findController(drive);
    if (!controller)
        return notApplicable();

    Core::FilterReturn result = Core::available()
                                    .require(FilterEncryptionCheckControllerOneButtonMode(), *controller)
                                    .require(controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                                             ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
                                    .require(FilterTransformationCapable(), drive)
                                    .require(FilterControllerStatus(), drive)
                                    .require(FilterCacheStatus(), drive)
                                    .require(FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn(), *controller)
                                    .require(FilterIsNotBackupSet(), drive);
    refuseUnsettledDrive(drive, result);
    result.require(checkArray(drive));

    if (result) {
        Encryption encryption(dynamic_cast<Schema::ArrayController&>(*controller));
        result.refuseIf(encryption.isLoggedIn() && !encryption.isLoginValid(),
                        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT);
    }
    result.require(FilterEncryptionCheckPrivilege(RoleCapability::Rekey), *controller)
        .require(drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Encryption is not enabled");
    if (drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE)) {
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        result.SetUnavailableReasonComment("Volume has volatile keys enabled");
    }
    if (!drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                 ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        result.SetUnavailableReasonComment("DEK backup/restore is in progress");
    }
    // The erase takes what the host is using from under it, as a deletion would.
    return result.require(checkVolumeNotInUse(drive, "The logical drive is mounted (Linux only)"));
}

Core::OperationReturn WriteSetEncryptionCryptoErase::visit(Schema::LogicalDrive& drive)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(drive);
    if (!controller)
        return Core::notSupported();
    Encryption encryption(*controller);
    if (!encryption.isLoginValid())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);

    const bool mayBeInUse = !Schema::capabilityMask().m_EnableOfflineSupport;
    // Hidden, erased and shown again as one: a signal that comes once the volume is hidden ends the run only after it
    // is shown again, so the host never loses a volume whose data are still there, nor one that it may use again.
    const Common::Synchronization::SignalsHeldFromFirstChange untilShownAgain;
    Core::OperationReturn result;
    std::optional<std::uint8_t> sensedFlags;
    if (mayBeInUse)
        sensedFlags = setHidden(drive, true, result);
    encryption.cryptoEraseLogicalDrive(drive.GetDriveNumber(), result);
    if (!result) {
        if (sensedFlags)
            restoreVisibility(drive, *sensedFlags);
        return result;
    }
    // The data are gone: a volume that cannot be shown again stays hidden.
    if (mayBeInUse)
        setHidden(drive, false, result);
    return Core::afterChange(std::move(result));
}

} // namespace Operations
