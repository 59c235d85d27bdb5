#include "operations/encryption/access/recovery_and_boot.h"

#include "common/text.h"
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

struct Length {
    std::size_t shortest;
    std::size_t longest;

    bool fits(std::string_view text) const
    {
        return !Trim(text).empty() && text.size() >= shortest && text.size() <= longest;
    }
};

constexpr Length kQuestion{16, 256};
constexpr Length kAnswer{16, 64};
constexpr Length kBootPassword{8, 32};

} // namespace

Core::FilterReturn WriteSetEncryptionRecoveryParams::availability(Schema::ArrayController& controller) const
{
    return checkLoggedIn(controller, RoleCapability::SetRecoveryParameters);
}

void WriteSetEncryptionRecoveryParams::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    addFreeText(root, ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, kQuestion.shortest, kQuestion.longest);
    addFreeText(root, ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, kAnswer.shortest, kAnswer.longest);
}

Core::OperationReturn WriteSetEncryptionRecoveryParams::checkArguments() const
{
    // The answer is named when both are missing.
    if (!hasArgument(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
    if (!hasArgument(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION);
    std::string answer = getArgumentValue(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
    const bool fit = kQuestion.fits(getArgumentValue(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION)) && kAnswer.fits(answer);
    Common::wipe(answer);
    return fit ? Core::success() : Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT);
}

Core::OperationReturn WriteSetEncryptionRecoveryParams::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result = checkArguments();
    if (!result)
        return result;

    const std::string question = getArgumentValue(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION);
    std::string answer = getArgumentValue(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
    result = underValidLogin(controller, [&](Encryption& encryption, Core::OperationReturn& out) {
        encryption.setRecoveryParams(question, answer, out);
    });
    Common::wipe(answer);
    return result;
}

std::optional<Core::OperationReturn>
WriteSetEncryptionRecoveryParams::rehearse(Schema::ArrayController& controller) const
{
    Core::OperationReturn result = checkArguments();
    if (result)
        controller.SetFlag(ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET, true);
    return result;
}

Core::FilterReturn WriteSetEncryptionBootPassword::availability(Schema::ArrayController& controller) const
{
    // A suspended boot password refuses a new one whatever the checks below say, so a judgment that may send nothing
    // has the answer without the role table that they would read.
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD) && Core::SysMod::isSendHeld())
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_HAS_SUSPENDED_BOOT_PASSWORD);
    Core::FilterReturn result =
        Core::available()
            .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
            .require(FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn(), controller)
            .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
            .require(FilterEncryptionCheckPrivilege(RoleCapability::SetBootPassword), controller)
            .require(FilterEncryptionCheckControllerLockout(), controller);
    // Whatever came before: a suspended boot password must be resumed or removed first.
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD))
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_HAS_SUSPENDED_BOOT_PASSWORD);
    return result;
}

void WriteSetEncryptionBootPassword::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    addFreeText(root, ATTR_NAME_NEW_PASSWORD, kBootPassword.shortest, kBootPassword.longest);
}

Core::OperationReturn WriteSetEncryptionBootPassword::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_NEW_PASSWORD))
        return Core::missingArgument(ATTR_NAME_NEW_PASSWORD);
    std::string bootPassword = getArgumentValue(ATTR_NAME_NEW_PASSWORD);
    Core::OperationReturn result = underValidLogin(controller, [&](Encryption& encryption, Core::OperationReturn& out) {
        encryption.setBootPassword(bootPassword, out);
    });
    Common::wipe(bootPassword);
    return result;
}

std::optional<Core::OperationReturn> WriteSetEncryptionBootPassword::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_NEW_PASSWORD))
        return Core::missingArgument(ATTR_NAME_NEW_PASSWORD);
    // A new boot password is asked for at the next boot; it locks nothing before then.
    controller.SetFlag(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, true);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, false);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, true);
    return Core::success();
}

} // namespace Operations

namespace Operations {

Core::FilterReturn WriteSetEncryptionRecoverPassword::availability(Schema::ArrayController& controller) const
{
    Encryption encryption(controller);
    Core::FilterReturn result = checkManualEncryption(controller);
    result
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET)
        .require(encryption.isPasswordStatusRead() ? Core::available() : passwordStatusUnread());
    // Whatever came before: once the attempts are used up, the answer cannot be checked either.
    if (encryption.isPasswordAttemptsExhausted(EncryptionRole::CryptoOfficer))
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED);
    if (result && encryption.isLoggedIn())
        result.refuseIf(encryption.isLoginValid(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGGED_IN);
    return result;
}

void WriteSetEncryptionRecoverPassword::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    addFreeText(root, ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, kAnswer.shortest, kAnswer.longest);
    addPassword(root, ATTR_NAME_NEW_PASSWORD);
}

Core::OperationReturn WriteSetEncryptionRecoverPassword::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
    if (!hasArgument(ATTR_NAME_NEW_PASSWORD))
        return Core::missingArgument(ATTR_NAME_NEW_PASSWORD);

    std::string password = getArgumentValue(ATTR_NAME_NEW_PASSWORD);
    std::string answer = getArgumentValue(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
    Core::OperationReturn result;
    Encryption(controller).recoverPassword(password, answer, result);
    Common::wipe(password);
    Common::wipe(answer);
    return result;
}

} // namespace Operations
