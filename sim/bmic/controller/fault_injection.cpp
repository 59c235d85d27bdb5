// The request to hang. It shows in the command log, and the firmware carries on.

#include "commands/payloads/controller_settings.h"
#include "sim/firmware/bmic.h"

namespace Sim {
namespace {

constexpr std::uint32_t kEndlessLoop = 1;
constexpr std::uint32_t kLockup = 2;

Outcome injectFault(BmicRequest& request)
{
    const std::uint32_t type = request.payload<INJECT_FAULT>().dwFailureTypes;
    return type == kEndlessLoop || type == kLockup ? good() : rejected("no such fault");
}

const BmicCommands kCommands{
    {0xFA, Direction::Out, injectFault, sizeof(INJECT_FAULT)},
};

} // namespace
} // namespace Sim
