#include "operations/encryption/setup/key_management.h"

#include "common/wipe.h"
#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kShortestLocalKey = 10;
constexpr std::size_t kShortestKeyName = 1;

bool hasStatus(const Core::Device& drive, const char* status)
{
    return drive.HasAttributeValue(ATTR_NAME_STATUS, status);
}

Core::FilterReturn checkMayChangeKey(Schema::ArrayController& controller, RoleCapability privilege)
{
    return checkLoggedIn(controller, privilege).require(FilterEncryptionCheckControllerLockout(), controller);
}

/// Whether the walk of the logical drives, array by array, meets a volume that is encrypted while encryption is off
/// before its end; `missesKey` tells whether it met one that waits for its key on the way.
bool meetsEncryptedVolumeWhileOff(Core::Device& controller, bool& missesKey)
{
    for (const auto& array : Core::descendants<Schema::Array>(controller)) {
        for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array)) {
            if (hasStatus(*drive, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF))
                return true;
            missesKey |= hasStatus(*drive, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
        }
    }
    return false;
}

/// A key change while encryption is off would orphan the volumes that are still encrypted; one while it is on would
/// orphan those that wait for their key.
Core::FilterReturn checkVolumesKeepTheirKeys(Core::Device& controller)
{
    bool missesKey = false;
    const bool metEncryptedWhileOff = meetsEncryptedVolumeWhileOff(controller, missesKey);
    return Core::available()
        .refuseIf(metEncryptedWhileOff && controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES)
        .refuseIf(missesKey && controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK);
}

void describeKeyOfPresentMode(Schema::ArrayController& controller, Core::Capability& root)
{
    addMasterKey(root, Encryption(controller).isStandaloneMode() ? kShortestLocalKey : kShortestKeyName);
}

/// Sets the key in the way that the controller says it manages keys now: a failed reading sends nothing.
Core::OperationReturn setKeyOfPresentMode(const Core::DeviceOperation& operation, Schema::ArrayController& controller,
                                          bool checksKeyManager)
{
    if (!operation.hasArgument(ATTR_NAME_KEK_NAME))
        return Core::missingArgument(ATTR_NAME_KEK_NAME);
    std::string key = operation.getArgumentValue(ATTR_NAME_KEK_NAME);
    Core::OperationReturn result = underValidLogin(controller, [&](Encryption& encryption, Core::OperationReturn& out) {
        const bool standalone = encryption.senseStatus(out).mode.standalone;
        if (out && checksKeyManager && !standalone)
            encryption.checkKeyManagerStatus(out);
        encryption.setMasterKey(key, standalone, out);
    });
    Common::wipe(key);
    return result;
}

} // namespace

Core::FilterReturn WriteSetEncryptionKEK::availability(Schema::ArrayController& controller) const
{
    return checkMayChangeKey(controller, RoleCapability::SetIKEK).require(checkVolumesKeepTheirKeys(controller));
}

void WriteSetEncryptionKEK::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    describeKeyOfPresentMode(controller, root);
}

Core::OperationReturn WriteSetEncryptionKEK::visit(Schema::ArrayController& controller)
{
    return setKeyOfPresentMode(*this, controller, false);
}

Core::FilterReturn WriteSetEncryptionModeKeyName::availability(Schema::ArrayController& controller) const
{
    const Core::DeviceList drives = findLogicalDrives(controller);
    const bool missesKey = std::ranges::any_of(drives, [](const auto& drive) {
        return drive->HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
               hasStatus(*drive, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
    });
    return checkMayChangeKey(controller, RoleCapability::SetIKEK)
        .refuseIf(missesKey, ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS);
}

void WriteSetEncryptionModeKeyName::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    describeKeyOfPresentMode(controller, root);
}

Core::OperationReturn WriteSetEncryptionModeKeyName::visit(Schema::ArrayController& controller)
{
    return setKeyOfPresentMode(*this, controller, true);
}

Core::FilterReturn WriteSetEncryptionModeKeyManager::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = checkLoggedIn(controller, RoleCapability::SetMode);
    if (result) {
        const bool missesKey = std::ranges::any_of(findLogicalDrives(controller), [](const auto& drive) {
            return hasStatus(*drive, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
        });
        result.refuseIf(hasLogicalDriveChangingKeys(controller), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING)
            .refuseIf(missesKey, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_KEYS_MISSING);
    }
    return result.require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionModeKeyManager::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const bool isStandalone = Encryption(controller).isStandaloneMode();
    Core::Capability& modes = root.addClass(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
    addMasterKey(modes.addInstance(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE,
                                   {.isDefault = true, .isCurrent = isStandalone}),
                 kShortestLocalKey);
    addMasterKey(modes.addInstance(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE, {.isCurrent = !isStandalone}),
                 kShortestKeyName);
}

Core::OperationReturn WriteSetEncryptionModeKeyManager::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
    const bool standalone =
        isArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE);
    const bool hasKey = controller.IsAttributeTrue(standalone ? ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET
                                                              : ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET);
    if (!hasKey && !hasArgument(ATTR_NAME_KEK_NAME))
        return Core::missingArgument(ATTR_NAME_KEK_NAME);

    std::string key = getArgumentValue(ATTR_NAME_KEK_NAME);
    Core::OperationReturn result = underValidLogin(controller, [&](Encryption& encryption, Core::OperationReturn& out) {
        // An unreadable state fails nothing by itself; the key can still be set.
        Core::OperationReturn reading;
        EncryptionMode mode = encryption.senseStatus(reading).mode;
        if (out && hasArgument(ATTR_NAME_KEK_NAME))
            encryption.setMasterKey(key, standalone, out);
        if (!out)
            return;
        // Setting the key may have changed the way by itself. A failed reading fails nothing by itself, as the other
        // one stands in for it: states taken for granted would switch encryption off in the request, which rewrites
        // the whole mode, or leave a remote controller remote. Only when neither reading worked does the change fail.
        Core::OperationReturn readingAfterKey;
        EncryptionMode now = encryption.senseStatus(readingAfterKey).mode;
        if (!reading && !readingAfterKey) {
            out = reading;
            return;
        }
        if (!readingAfterKey)
            now = mode;
        else if (!reading)
            mode = now;
        if (now.standalone == standalone)
            return;
        mode.standalone = standalone;
        encryption.setEncryptionMode(mode, out);
    });
    Common::wipe(key);
    return result;
}

Core::FilterReturn WriteSetEncryptionModeMixedVols::availability(Schema::ArrayController& controller) const
{
    return checkLoggedIn(controller, RoleCapability::SetMode)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionModeMixedVols::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const bool isMixed = Encryption(controller).isMixedVolumesEnabled();
    root.addChoices(
        ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
        {ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE},
        ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE,
        isMixed ? ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE : ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE);
}

Core::OperationReturn WriteSetEncryptionModeMixedVols::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED);
    const bool mixed =
        isArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE);
    return underValidLogin(controller, [mixed](Encryption& encryption, Core::OperationReturn& result) {
        EncryptionMode mode = encryption.senseStatus(result).mode;
        mode.mixedVolumes = mixed;
        if (result)
            encryption.setEncryptionMode(mode, result);
    });
}

std::optional<Core::OperationReturn> WriteSetEncryptionKEK::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_KEK_NAME))
        return std::nullopt;
    // The key goes to the way the controller manages its keys now. A remote one is taken where the key manager had
    // delivered what the controller asked for when it was read; else only the answers after sending it tell.
    const bool standalone = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
    Core::OperationReturn result;
    if (!standalone)
        Encryption(controller).checkKeyRetrievalComplete(result);
    if (!result)
        return result;
    controller.SetFlag(standalone ? ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET : ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, true);
    return Core::success();
}

} // namespace Operations
