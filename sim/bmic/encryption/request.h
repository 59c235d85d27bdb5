#pragma once

// The frame around the encryption sub-commands. The firmware remembers no login: it checks each request anew.

#include "commands/payloads/encryption_requests.h"
#include "sim/bmic/encryption/state.h"
#include "sim/firmware/bmic.h"

namespace Sim {

inline constexpr std::uint8_t kEncryptionOpcode = 0x1E;

/// Whether the controller can encrypt at all.
Outcome checkEncryptionSupport(const Controller& controller);

/// And whether it is willing to serve this sub-command.
Outcome checkSubCommand(const BmicRequest& request);

/// The password must be that of the role, and the role must have one of the rights.
Outcome checkCredential(CryptoState& state, std::uint32_t role, ByteView password,
                        std::initializer_list<RoleCapability> anyOf);

template <typename Payload>
Payload payloadTakenBy(Outcome (*handler)(Controller&, const Payload&));

/// The row of a sub-command, whose handler takes the controller and the payload. One that lists rights must carry the
/// credential of a role that has any of them.
template <std::uint32_t Code, auto Handler, RoleCapability... AnyOf>
BmicCommands::Row subCommand()
{
    using Payload = decltype(payloadTakenBy(Handler));
    const auto serve = [](BmicRequest& request) {
        const auto sent = request.payload<Payload>();
        Outcome outcome = checkSubCommand(request);
        if constexpr (sizeof...(AnyOf) != 0) {
            if (outcome.isOk())
                outcome =
                    checkCredential(request.controller.state<CryptoState>(), sent.dwRole, sent.bPassword, {AnyOf...});
        }
        return outcome.isOk() ? Handler(request.controller, sent) : outcome;
    };
    return {kEncryptionOpcode, Direction::Out, serve, sizeof(Payload), parameterIs<Code>};
}

/// For a request that is well formed, but that the firmware's state does not allow.
Outcome notNow(std::string reason);

/// For a wrong password, answer or key: the request is sound, so this is no rejection.
Outcome denied(std::string reason);

} // namespace Sim
