#include "operations/encryption/setup/return_to_factory.h"

#include "common/wipe.h"
#include "core/capability.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn WriteSetEncryptionReturnToFactory::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = Core::available().require(FilterEncryptionStatus(), controller);
    result.refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                    ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    return result.require(checkVolumesAllowReturnToFactory(controller));
}

Core::FilterReturn WriteSetEncryptionReturnToFactory::judgeController(Schema::ArrayController& controller, bool isSetUp,
                                                                      std::optional<bool> isOneButton,
                                                                      bool hasEncrypted)
{
    Core::FilterReturn result = Core::available().require(FilterEncryptionStatus(), controller);
    result.refuseIf(!isSetUp, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    return result.require(checkVolumesAllowReturnToFactory(hasEncrypted, isOneButton));
}

void WriteSetEncryptionReturnToFactory::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (hasEncryptedLogicalDrive(controller))
        addMasterKey(root);
}

Core::OperationReturn WriteSetEncryptionReturnToFactory::visit(Schema::ArrayController& controller)
{
    std::string keyName = getArgumentValue(ATTR_NAME_KEK_NAME);
    Core::OperationReturn result;
    Encryption(controller).returnToFactory(keyName, result);
    // A named key that the controller turned down is the wrong one; a command that failed otherwise says nothing of it.
    if (!result && !keyName.empty() && Encryption::isTurnedDown(result))
        result.SetAttribute(ATTR_NAME_OPERATION_FAILURE_REASON, ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK);
    Common::wipe(keyName);
    return result;
}

std::optional<Core::OperationReturn> WriteSetEncryptionReturnToFactory::rehearse(Schema::ArrayController& controller,
                                                                                 bool hasEncrypted) const
{
    if (hasEncrypted)
        return std::nullopt;
    // Every setting of the set-up goes: its passwords, keys, recovery question, boot password, locks and modes.
    for (const char* flag : {
             ATTR_NAME_ENCRYPTION_ENABLED,
             ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
             ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
             ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
             ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET,
             ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET,
             ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET,
             ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET,
             ATTR_NAME_ENCRYPTION_FW_LOCKED,
             ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED,
             ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED,
             ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED,
             ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD,
             ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET,
             ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
             ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD,
             ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
         })
        controller.SetFlag(flag, false);
    controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR);
    controller.SetAttribute(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, "");
    controller.SetAttribute(ATTR_NAME_ENCRYPTION_MODE, ATTR_VALUE_ENCRYPTION_MODE_BYPASS);
    Encryption encryption(controller);
    (void)encryption.logout(); // whether anybody was logged in does not matter here
    encryption.forgetAnsweredRoleTable();
    return Core::success();
}

} // namespace Operations
