#include "operations/encryption/access/boot_password_state.h"

#include "core/capability.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters/encryption_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::FilterReturn checkHasBootPassword(Core::Device& controller)
{
    return checkLoggedIn(controller)
        .require(checkBootPasswordStatusRead(controller))
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

bool isSuspended(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD);
}

/// The perform's own test of the login, which asks nothing of the controller.
Core::OperationReturn checkValidLogin(Schema::ArrayController& controller)
{
    Encryption encryption(controller);
    return requireValidLogin(encryption);
}

Core::OperationReturn changeBootPassword(Core::Device& controller, BootPasswordAction action)
{
    return underValidLogin(controller, [action](Encryption& encryption, Core::OperationReturn& result) {
        encryption.setBootPasswordState(action, result);
    });
}

} // namespace

Core::FilterReturn WriteSetEncryptionEnableBootPassword::availability(Schema::ArrayController& controller) const
{
    return checkHasBootPassword(controller)
        .require(FilterEncryptionCheckPrivilege(RoleCapability::SuspendBootPassword), controller)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionEnableBootPassword::describeArguments(Schema::ArrayController& controller,
                                                             Core::Capability& root)
{
    Core::Capability& actions = root.addClass(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION);
    if (isSuspended(controller))
        actions.addInstance(ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME, Core::kDefault);
    else
        actions.addInstance(ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND, Core::kDefault);
}

Core::OperationReturn WriteSetEncryptionEnableBootPassword::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION);

    const bool suspend =
        isArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND);
    return changeBootPassword(controller, suspend ? BootPasswordAction::Suspend : BootPasswordAction::Resume);
}

std::optional<Core::OperationReturn>
WriteSetEncryptionEnableBootPassword::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION);
    Core::OperationReturn result = checkValidLogin(controller);
    // The password stays set either way, and so does the controller's word that it has one; only whether it is asked
    // for at boot changes.
    if (result)
        controller.SetFlag(
            ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD,
            isArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND));
    return result;
}

Core::FilterReturn WriteSetEncryptionRemoveBootPassword::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn status = checkHasBootPassword(controller);
    // This reason goes before any other, though the other's comment stays.
    if (isSuspended(controller))
        status.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return status.require(FilterEncryptionCheckPrivilege(RoleCapability::RemoveBootPassword), controller);
}

Core::OperationReturn WriteSetEncryptionRemoveBootPassword::visit(Schema::ArrayController& controller)
{
    return changeBootPassword(controller, BootPasswordAction::Remove);
}

std::optional<Core::OperationReturn>
WriteSetEncryptionRemoveBootPassword::rehearse(Schema::ArrayController& controller) const
{
    Core::OperationReturn result = checkValidLogin(controller);
    if (result) {
        // A controller locked for the lack of its boot password is locked no more once it has none.
        controller.SetFlag(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, false);
        controller.SetFlag(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, false);
        controller.SetFlag(ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, false);
        controller.SetFlag(ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, false);
    }
    return result;
}

} // namespace Operations
