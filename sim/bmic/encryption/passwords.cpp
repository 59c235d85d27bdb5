// The two roles, with their passwords and rights, and the password that the controller asks for at boot.

#include "sim/bmic/encryption/request.h"

namespace Sim {
namespace {

constexpr std::size_t kBootPasswordLength = 32;
constexpr auto kOfficer = static_cast<std::uint32_t>(EncryptionRole::CryptoOfficer);
constexpr auto kUser = static_cast<std::uint32_t>(EncryptionRole::User);

Secret bootPasswordIn(ByteView field)
{
    return Secret::in(field.first(kBootPasswordLength));
}

Outcome replacePassword(Password& password, const Secret& replacement)
{
    if (!replacement.isSet())
        return rejected("an empty password");
    password = {replacement};
    return good();
}

Outcome checkMayChangePassword(CryptoState& state, const ENCRYPTION_PASSWORD& sent)
{
    if (!state.officerPassword.secret.isSet() && sent.dwMyRole == kOfficer && isAllZero(sent.bMyPassword))
        return good();
    const auto right =
        sent.dwRoleToChange == kOfficer ? RoleCapability::ChangeCryptoPassword : RoleCapability::ChangeUserPassword;
    return checkCredential(state, sent.dwMyRole, sent.bMyPassword, {right});
}

Outcome setPassword(Controller& controller, const ENCRYPTION_PASSWORD& sent)
{
    auto& state = controller.state<CryptoState>();
    Password* password = state.passwordOf(sent.dwRoleToChange);
    if (!password)
        return rejected("no such role");
    const Outcome permission = checkMayChangePassword(state, sent);
    return permission.isOk() ? replacePassword(*password, Secret::in(sent.bNewPassword)) : permission;
}

Outcome verifyPassword(Controller& controller, const ENCRYPTION_VERIFY_PASSWORD& sent)
{
    Password* password = controller.state<CryptoState>().passwordOf(sent.dwRole);
    if (!password)
        return rejected("no such role");
    return password->attempt(Secret::in(sent.bPassword)) ? good() : denied("wrong password, or no attempts left");
}

Outcome setRecovery(Controller& controller, const ENCRYPTION_PASSWORD_RECOVERY_PARAMS& sent)
{
    const Secret answer = Secret::in(sent.bAnswer);
    if (!answer.isSet())
        return rejected("an empty answer");
    auto& state = controller.state<CryptoState>();
    state.recoveryQuestion = Common::ByteView(sent.bQuestion).text();
    state.recoveryAnswer = answer;
    return good();
}

Outcome recoverPassword(Controller& controller, const ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK& sent)
{
    auto& state = controller.state<CryptoState>();
    if (!state.recoveryAnswer.matches(Secret::in(sent.bAnswer)))
        return denied("wrong answer");
    return replacePassword(state.officerPassword, Secret::in(sent.bNewPassword));
}

Outcome setRights(Controller& controller, const ENCRYPTION_ROLE_SERVICES& sent)
{
    if (sent.dwRoleToModify != kUser)
        return rejected("only the user's rights can be changed");
    controller.state<CryptoState>().userRights = sent.dwNewCaps;
    return good();
}

Outcome resetRights(Controller& controller, const ENCRYPTION_ROLE_SERVICES_RESET&)
{
    controller.state<CryptoState>().userRights = CryptoSetup::kDefaultUserRights;
    return good();
}

Outcome setBootPassword(Controller& controller, const ENCRYPTION_BOOT_PASSWORD& sent)
{
    return replacePassword(controller.state<CryptoState>().bootPassword, bootPasswordIn(sent.bBootPassword));
}

Outcome unlock(Controller& controller, const ENCRYPTION_UNLOCK_VOLUMES& sent)
{
    auto& state = controller.state<CryptoState>();
    if (sent.bCount != 1)
        return rejected("the controller has one boot password");
    if (!state.bootPassword.attempt(bootPasswordIn(sent.bBootPassword)))
        return denied("wrong password, or no attempts left");
    state.locked = false;
    return good();
}

template <bool Suspended>
Outcome setSuspended(Controller& controller, const ENCRYPTION_BOOT_PASSWORD&)
{
    auto& state = controller.state<CryptoState>();
    if (!state.bootPassword.secret.isSet())
        return notNow("there is no boot password");
    state.bootPasswordSuspended = Suspended;
    return good();
}

Outcome removeBootPassword(Controller& controller, const ENCRYPTION_BOOT_PASSWORD&)
{
    auto& state = controller.state<CryptoState>();
    if (!state.asksForBootPassword())
        return notNow("there is no boot password, or it is suspended");
    state.bootPassword = {};
    state.locked = false;
    return good();
}

const OnRestart kRestart{[](Controller& controller) {
    auto& state = controller.state<CryptoState>();
    state.locked = state.asksForBootPassword() && !(state.keyCacheControl & CryptoSetup::kSkipsBootPassword);
    state.bootPassword.attemptsLeft = Password::kAttempts;
}};

const BmicCommands kCommands{
    subCommand<0x0C, setPassword>(),
    subCommand<0x14, verifyPassword>(),
    subCommand<0x15, setRecovery, RoleCapability::SetRecoveryParameters>(),
    subCommand<0x16, recoverPassword>(),
    subCommand<0x19, setBootPassword, RoleCapability::SetBootPassword>(),
    subCommand<0x1A, unlock>(),
    subCommand<0x1B, removeBootPassword, RoleCapability::RemoveBootPassword>(),
    subCommand<0x1C, setSuspended<true>, RoleCapability::SuspendBootPassword>(),
    subCommand<0x1D, setSuspended<false>, RoleCapability::SuspendBootPassword>(),
    subCommand<0x20, setRights, RoleCapability::DelegateService>(),
    subCommand<0x21, resetRights, RoleCapability::RestoreDefaults>(),
};

} // namespace
} // namespace Sim
