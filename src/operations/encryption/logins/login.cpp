#include "operations/encryption/logins/login.h"

#include "core/capability.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn WriteSetEncryptionLogin::availability(Schema::ArrayController& controller) const
{
    Encryption encryption(controller);
    Core::FilterReturn result = checkManualEncryption(controller);
    result.refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                    ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    if (result && !encryption.isPasswordStatusRead())
        result = passwordStatusUnread();
    // Asking whether a login is valid publishes a time-out, so it is asked only of a login that exists.
    if (result && encryption.isLoggedIn() && encryption.isLoginValid())
        result = judgeWhileLoggedIn();

    // Whatever was found before: with no attempt left for anybody, nothing else is worth saying.
    if (encryption.isPasswordAttemptsExhausted(EncryptionRole::CryptoOfficer) &&
        encryption.isPasswordAttemptsExhausted(EncryptionRole::User))
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED);
    return result;
}

Core::FilterReturn WriteSetEncryptionLogin::judgeWhileLoggedIn()
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ALREADY_LOGGED_IN);
}

Core::FilterReturn WriteSetEncryptionLogin::judgeInExpressMode()
{
    // The mode is the first thing that availability asks, by checkManualEncryption.
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE);
}

void WriteSetEncryptionLogin::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    Core::Capability& roles = root.addClass(ATTR_NAME_ENCRYPTION_MYROLE);
    roles.addInstance(ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO, Core::kDefault);
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET))
        roles.addInstance(ATTR_VALUE_ENCRYPTION_MYROLE_USER);
    addPassword(root, ATTR_NAME_CURRENT_PASSWORD);
}

Core::OperationReturn WriteSetEncryptionLogin::visit(Schema::ArrayController& controller)
{
    // The password is named when both are missing.
    if (!hasArgument(ATTR_NAME_CURRENT_PASSWORD))
        return Core::missingArgument(ATTR_NAME_CURRENT_PASSWORD);
    if (!hasArgument(ATTR_NAME_ENCRYPTION_MYROLE))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_MYROLE);

    Encryption encryption(controller);
    return attemptLogin(encryption, myRole(*this), getArgumentValue(ATTR_NAME_CURRENT_PASSWORD));
}

Core::FilterReturn WriteSetEncryptionLogout::availability(Schema::ArrayController& controller) const
{
    Encryption encryption(controller);
    Core::FilterReturn result = checkManualEncryption(controller);
    result.refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET) &&
                        controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET),
                    ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    if (!result)
        return result;
    return result.require(encryption.isLoggedIn() && encryption.isLoginValid(),
                          ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
}

/// An expired login is ended too.
Core::OperationReturn WriteSetEncryptionLogout::visit(Schema::ArrayController& controller)
{
    Encryption encryption(controller);
    if (!encryption.isLoggedIn())
        return Core::failure(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
    encryption.logout();
    return Core::success();
}

std::optional<Core::OperationReturn> WriteSetEncryptionLogin::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_CURRENT_PASSWORD) || !hasArgument(ATTR_NAME_ENCRYPTION_MYROLE))
        return std::nullopt;
    Encryption(controller).assumeLogin(myRole(*this), getArgumentValue(ATTR_NAME_CURRENT_PASSWORD));
    return Core::success();
}

} // namespace Operations
