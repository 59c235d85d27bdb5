#include "sim/bmic/encryption/request.h"

#include "sim/bmic/answer.h"
#include "sim/bmic/features.h"

namespace Sim {

Outcome checkEncryptionSupport(const Controller& controller)
{
    return supports(controller, Feature::Encryption) ? good()
                                                     : rejected("the controller cannot encrypt", kInvalidOpcode);
}

Outcome checkSubCommand(const BmicRequest& request)
{
    if (contains(request.controller.state<CryptoState>().refuses, request.parameter()))
        return denied("told to refuse this sub-command");
    return checkEncryptionSupport(request.controller);
}

Outcome checkCredential(CryptoState& state, std::uint32_t role, ByteView password,
                        std::initializer_list<RoleCapability> anyOf)
{
    const Password* known = state.passwordOf(role);
    if (!known || !known->secret.matches(Secret::in(password)))
        return rejected("not the credential of a role");

    const RoleEntry entry{.capabilities =
                              known == &state.officerPassword ? CryptoSetup::kEveryRight : state.userRights};
    if (std::ranges::none_of(anyOf, [&](RoleCapability right) { return entry.grants(right); }))
        return rejected("the role lacks the right");
    return good();
}

Outcome notNow(std::string reason)
{
    return rejected(std::move(reason), kCommandSequenceError);
}

Outcome denied(std::string reason)
{
    return failed(kInvalidFieldInPayload, std::move(reason));
}

} // namespace Sim
