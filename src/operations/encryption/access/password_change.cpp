#include "operations/encryption/access/password_change.h"

#include "common/wipe.h"
#include "core/capability.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters/encryption_filters.h"
#include "os/senders.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// The right by which the role that is logged in changes passwords.
RoleCapability rightToChange(EncryptionRole loggedIn)
{
    return loggedIn == EncryptionRole::CryptoOfficer ? RoleCapability::ChangeCryptoPassword
                                                     : RoleCapability::ChangeUserPassword;
}

/// The right that a change of the password of `roleToChange` takes: the officer's password takes the officer's right,
/// whoever asks.
RoleCapability rightToChange(EncryptionRole loggedIn, EncryptionRole roleToChange)
{
    return roleToChange == EncryptionRole::CryptoOfficer ? RoleCapability::ChangeCryptoPassword
                                                         : rightToChange(loggedIn);
}

} // namespace

Core::FilterReturn WriteSetEncryptionPasswords::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = checkManualEncryption(controller);
    Encryption encryption(controller);
    if (!result)
        return result;
    if (!encryption.isLoggedIn()) {
        if (controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET))
            return result.require(FilterEncryptionCheckPrivilege(RoleCapability::SetPassword), controller);
        return result.refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                               ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN);
    }
    return result.require(FilterEncryptionCheckPrivilege(rightToChange(encryption.getLoggedInRole())), controller)
        .require(encryption.isLoginValid(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT);
}

void WriteSetEncryptionPasswords::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    Encryption encryption(controller);
    if (!encryption.isRoleLoggedIn(EncryptionRole::User)) {
        const bool isOfficer = encryption.isRoleLoggedIn(EncryptionRole::CryptoOfficer);
        Core::Capability& roles = root.addClass(ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE);
        roles.addInstance(ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO, {.isDefault = true, .isCurrent = isOfficer});
        if (isOfficer && controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET))
            roles.addInstance(ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER);
    }
    addPassword(root, ATTR_NAME_NEW_PASSWORD);
}

Core::OperationReturn WriteSetEncryptionPasswords::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_NEW_PASSWORD))
        return Core::missingArgument(ATTR_NAME_NEW_PASSWORD);
    std::string password = getArgumentValue(ATTR_NAME_NEW_PASSWORD);
    Encryption encryption(controller);
    const EncryptionRole myRole = actingRole(encryption);
    EncryptionRole roleToChange = myRole;
    Core::OperationReturn result = checkArguments(password, myRole, roleToChange);

    // Only the first password is set without a login: any other change needs one that is still valid, and its right.
    const bool isFirstPassword =
        !encryption.isLoggedIn() && controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET);
    if (result && !isFirstPassword) {
        result = requireValidLogin(encryption);
        if (result)
            result = requirePrivilege(encryption, rightToChange(myRole, roleToChange));
    }
    // The password stands where only the login with it failed: the change was made whole.
    if (result && encryption.setPassword(myRole, roleToChange, password, myRole == roleToChange, result))
        result = Core::afterChange(std::move(result));
    Common::wipe(password);
    return result;
}

EncryptionRole WriteSetEncryptionPasswords::actingRole(const Encryption& encryption)
{
    return encryption.isRoleLoggedIn(EncryptionRole::User) ? EncryptionRole::User : EncryptionRole::CryptoOfficer;
}

Core::OperationReturn WriteSetEncryptionPasswords::checkArguments(const std::string& password, EncryptionRole myRole,
                                                                  EncryptionRole& roleToChange) const
{
    if (!Encryption::isPasswordComplex(password))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
    if (myRole == EncryptionRole::CryptoOfficer && !hasArgument(ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE);
    if (isArgument(ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER))
        roleToChange = EncryptionRole::User;
    else if (isArgument(ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO))
        roleToChange = EncryptionRole::CryptoOfficer;
    else if (hasArgument(ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT);
    return Core::success();
}

std::optional<Core::OperationReturn> WriteSetEncryptionPasswords::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_NEW_PASSWORD))
        return Core::missingArgument(ATTR_NAME_NEW_PASSWORD);
    std::string password = getArgumentValue(ATTR_NAME_NEW_PASSWORD);
    Encryption encryption(controller);
    const EncryptionRole myRole = actingRole(encryption);
    EncryptionRole roleToChange = myRole;
    Core::OperationReturn result = checkArguments(password, myRole, roleToChange);
    const bool isFirstPassword =
        !encryption.isLoggedIn() && controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET);
    if (result && !isFirstPassword) {
        // The perform's own test of the right, where the role table is told without asking the controller. Where it
        // is not, the change is taken to be made: where the role lacks the right, the run fails at the change itself,
        // and what follows is refused by what the change leaves only where it would fail after a change that was made.
        const Core::SysMod::SendHold hold;
        const Core::OperationReturn allowed = requirePrivilege(encryption, rightToChange(myRole, roleToChange));
        if (!hold.heldBack())
            result = allowed;
    }
    if (result) {
        controller.SetFlag(roleToChange == EncryptionRole::User ? ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET
                                                                : ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                           true);
        if (myRole == roleToChange)
            encryption.assumeLogin(myRole, password);
    }
    Common::wipe(password);
    return result;
}

} // namespace Operations
