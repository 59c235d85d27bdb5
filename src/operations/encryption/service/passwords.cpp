// The passwords of the two roles, their recovery, and the password that the controller asks for at boot.

#include "operations/encryption/service/request.h"

#include "interface/vocabulary.h"

namespace {

/// The requests have room for several boot passwords of this length. One is sent.
constexpr std::size_t kBootPasswordLength = 32;

void storeBootPassword(std::span<std::uint8_t> field, std::string_view password)
{
    Common::storeText(field.first(kBootPasswordLength), password);
}

/// Logs the role in with the password that the controller has just taken. The password stands whatever comes of this;
/// a verification that failed as a command goes into the result, for what follows would find nobody logged in.
void loginWithChanged(Encryption& encryption, EncryptionRole role, std::string& password, Core::OperationReturn& result)
{
    Core::OperationReturn verdict = encryption.login(role, password);
    if (!verdict && !verdict.HasAttribute(Interface::Vocabulary::ATTR_NAME_OPERATION_FAILURE_REASON))
        result = std::move(verdict);
}

} // namespace

bool Encryption::setPassword(EncryptionRole myRole, EncryptionRole roleToChange, std::string& newPassword, bool relogin,
                             Core::OperationReturn& result)
{
    SetControllerEncryptionPassword command;
    command.payload().dwMyRole = static_cast<std::uint32_t>(myRole);
    copyLoginPassword(command.payload().bMyPassword);
    command.payload().dwRoleToChange = static_cast<std::uint32_t>(roleToChange);
    Common::storeText(command.payload().bNewPassword, newPassword);
    send(command, result);
    const bool isTaken = result.IsSuccess();
    if (isTaken && relogin)
        loginWithChanged(*this, roleToChange, newPassword, result);
    renewLogin();
    return isTaken;
}

void Encryption::setRecoveryParams(std::string_view question, std::string_view answer, Core::OperationReturn& result)
{
    SetControllerEncryptionRecoveryParams command;
    Common::storeText(command.payload().bQuestion, question);
    Common::storeText(command.payload().bAnswer, answer);
    sendWithLogin(command, result);
}

std::string Encryption::getRecoveryQuestion()
{
    SenseEncryptionRecoveryQuestion sense;
    return sense.execute(m_controller) ? Common::ByteView(sense.payload().bQuestion).text() : "";
}

void Encryption::recoverPassword(std::string& newPassword, std::string_view answer, Core::OperationReturn& result)
{
    SetControllerEncryptionRecoveryCheck command;
    Common::storeText(command.payload().bAnswer, answer);
    Common::storeText(command.payload().bNewPassword, newPassword);
    send(command, result);
    if (result)
        loginWithChanged(*this, EncryptionRole::CryptoOfficer, newPassword, result);
}

void Encryption::setBootPassword(std::string_view bootPassword, Core::OperationReturn& result)
{
    SetControllerEncryptionSetBootPassword command;
    storeBootPassword(command.payload().bBootPassword, bootPassword);
    sendWithLogin(command, result);
}

void Encryption::setBootPasswordState(BootPasswordAction action, Core::OperationReturn& result)
{
    const auto ask = [&](auto&& command) { sendWithLogin(command, result); };
    switch (action) {
    case BootPasswordAction::Remove:
        return ask(SetControllerEncryptionBootPasswordRemove());
    case BootPasswordAction::Suspend:
        return ask(SetControllerEncryptionBootPasswordSuspend());
    case BootPasswordAction::Resume:
        return ask(SetControllerEncryptionBootPasswordResume());
    }
}

void Encryption::unlockVolumes(std::string_view bootPassword, Core::OperationReturn& result)
{
    SetControllerEncryptionUnlockVolumes command;
    command.payload().bCount = 1;
    storeBootPassword(command.payload().bBootPassword, bootPassword);
    send(command, result);
}
